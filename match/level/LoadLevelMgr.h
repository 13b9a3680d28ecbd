#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/util/SingletonMono.h"
#include "engine/Coroutine.h"
#include "engine/Delegate.h"
#include "match/level/LevelData.h"

namespace game {

class LevelDigestList;

/// What the loader needs from the remote switches; the SDK layer installs it.
/// The neutral one answers the build's own level-table version, so no
/// downloaded level is used.
class LoadLevelSdk {
public:
    virtual ~LoadLevelSdk() = default;
    /// The level-table version the remote switches chose.
    virtual int LevelVersion();

    /// Installs the switches' part; null puts the neutral one back.
    static void Install(std::shared_ptr<LoadLevelSdk> sdk);
    /// The installed part, else the neutral one. Valid until the next Install.
    static LoadLevelSdk& Current();
};

/// The level loader: hands out the `LevelData` of a level number from the
/// packaged text asset "Level/<id>" or from a copy downloaded into the
/// persistent folder ("Level/<id>.txt"), keeps the parsed levels of this run,
/// and updates the downloaded copies from the content server's digest list.
/// A scene single instance; downloads run as its routines on the main thread.
class LoadLevelMgr : public SingletonMono<LoadLevelMgr> {
public:
    /// Receives the level, or null when no copy could be read.
    using LevelCallback = engine::Delegate<void(std::shared_ptr<LevelData>)>;
    using ResultCallback = engine::Delegate<void(bool)>;

    /// The digest list's file name, on the server and in the persistent folder.
    inline static std::string MD5_FILE_NAME = "levelsMd5List.dat";

    /// While false, a freshly parsed level is not added to the cache (an
    /// existing entry is still replaced).
    bool checkComplete = false;
    /// Ids named by the remote digest list in this run, minus failed downloads:
    /// their downloaded copy is read while the build's version is older.
    std::vector<int> originLevelList;

    /// The switches' level-table version (the build's own without the SDK).
    static int LevelVersion();
    /// The build's level-table version (`GameConfig.localLevelVersion`).
    static int LocalLevelVersion();

    /// Delivers level `id` to `callback`, at once from the cache or the
    /// packaged asset, or after reading the downloaded copy. With `deepClone`
    /// the callback gets its own copy and the cache keeps the raw record;
    /// without it the callback gets the raw record itself.
    void LoadLevelData(int id, LevelCallback callback, bool deepClone);
    /// The packaged asset alone; dispatches "LoadedMatchRes" unless the asset is missing.
    void LoadLocalLevel(int id, LevelCallback callback, bool deepClone);
    /// The downloaded copy, falling back to the packaged asset when it is not
    /// listed, cannot be read or is not a valid level.
    engine::Routine ILoadLevel(int id, LevelCallback callback, bool deepClone);

    /// Nothing for null; replaces an existing entry; adds one only while `checkComplete`.
    void SaveLevelCache(int id, std::shared_ptr<LevelData> levelData);
    void ClearLevelData(int id);
    void ClearAllLevel();

    /// Makes the persistent "Level" folder and starts the digest update.
    void CheckVersion();
    /// The digest update: downloads the levels whose entries changed and
    /// stores the received list once all of them arrived.
    engine::Routine ICheckVersion();

    /// Downloads one file of the level table into the persistent "Level"
    /// folder. `fileName` must be a plain file name (no folder, no ".."); else
    /// it is refused, logged and reported false. A level file the digest list
    /// of this run names is stored only when its MD5 matches.
    void LoadOriginFileToPersistent(const std::string& fileName, ResultCallback callback);

    /// Persistent data folder + "/" + `filePath` as an absolute path, or a file
    /// address when `useUri`; every "%20" turned back into a space.
    static std::string GetPersistentDataPath(const std::string& filePath, bool useUri);
    /// The same under the streaming-assets folder, "%20" kept.
    static std::string GetStreamAssetDataPath(const std::string& filePath, bool useUri);

private:
    struct Update;

    /// With a digest, the file is stored only when its MD5 matches it.
    engine::Routine IDownloadFile(std::string fileName, std::optional<std::string> digest, ResultCallback callback);
    void StartDownload(const std::string& fileName, std::optional<std::string> digest, ResultCallback callback);
    void OnLevelDownloaded(const std::shared_ptr<Update>& update, int id, bool ok);
    void RemoveOrigin(int id);
    bool StoreFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes);
    static void Deliver(const LevelCallback& callback, std::shared_ptr<LevelData> level, bool deepClone);

    /// The raw records of this run; null for a level whose downloaded copy failed.
    std::map<int, std::shared_ptr<LevelData>> _levelDataCache;
    /// The last remote digest list received: what level downloads are checked against.
    std::shared_ptr<const LevelDigestList> remoteList_;
};

}  // namespace game
