#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/util/SingletonMono.h"
#include "engine/Coroutine.h"
#include "engine/Delegate.h"
#include "match/level/FindLevelData.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// What the loader needs from the remote switches; the SDK layer installs it.
/// The neutral one answers the build's own version, so nothing is downloaded
/// and no stored copy is used.
class LoadFindLevelSdk {
public:
    virtual ~LoadFindLevelSdk() = default;
    /// The spot-the-difference version the remote switches chose.
    virtual int FindLevelVersion();

    /// Installs the switches' part; null puts the neutral one back.
    static void Install(std::shared_ptr<LoadFindLevelSdk> sdk);
    /// The installed part, else the neutral one. Valid until the next Install.
    static LoadFindLevelSdk& Current();
};

/// The spot-the-difference mode's compiled services: its configuration text
/// (handed whole to the scripts through "InitFindCfg"), its level files, both
/// shipped with the build and replaceable by newer copies from the content
/// server, and the building of a level's display objects. A scene single
/// instance; downloads run as its routines on the main thread.
class LoadFindLevelMgr : public SingletonMono<LoadFindLevelMgr> {
public:
    /// A text, or none when no copy could be read.
    using TextCallback = engine::Delegate<void(std::optional<std::string>)>;
    using ResultCallback = engine::Delegate<void(bool)>;
    /// The level's root object, or null when no level could be built.
    using LevelCallback = engine::Delegate<void(engine::GameObject*)>;

    inline static const std::string cfgName = "FinLevelConfig.txt";
    inline static std::string MD5_FILE_NAME = "levelsMd5List.dat";

    /// The switches' version (the build's own without the SDK).
    static int FindLevelVersion();
    /// The build's version (`GameConfig.localFindLvVersion`).
    static int LocalFindLevelVersion();

    /// Configuration update: when the switches' version is newer, dispatches
    /// "InitFindCfg" with the stored (else packaged) text and compares the
    /// stored copy with the server's.
    void CheckCfgVersion();
    engine::Routine ICheckVersion();
    /// Downloads the configuration into "DifferenLevel/FindTxt/<fileName>".
    engine::Routine LoadOriginFileToPersistent(std::string fileName, ResultCallback callback);
    /// The stored configuration, else the packaged one.
    engine::Routine LoadPathCfg(TextCallback callback);
    /// The packaged configuration.
    void LoadLocalCfg(const TextCallback& callback);
    void LvCfgAsset(TextCallback callback);

    /// Level update from the server's digest list, then the cache fill.
    void CheckFindLevelVersion();
    engine::Routine CheckLevelVersion();
    /// Downloads one file of the level table into "DifferenLevel/LevelTxt/".
    /// A level file the current list names is stored only when its MD5 matches.
    engine::Routine LoadOriginFileToPersistentLevel(std::string fileName, ResultCallback callback);
    /// Fills the cache from the stored list's level files.
    engine::Routine CoachLevel();
    /// The stored level file at `path`, else the packaged text asset.
    engine::Routine LoadPathLevel(std::string path, TextCallback callback);
    /// The packaged text asset at `path`.
    void LoadLocalLevel(const std::string& path, const TextCallback& callback);

    /// Builds the level of `path` under `parent` and hands its root to
    /// `callback`; null when no text or no level could be read.
    void LoadFindLevel(const std::string& path, engine::Transform* parent, const LevelCallback& callback);
    /// The root of the level built under `parent`, or null when the
    /// template "DifferenLevel/root" or its pictures are missing.
    engine::GameObject* CreatLevel(const FindLevelData& mdata, engine::Transform* parent);

    static std::string GetPersistentDataPath(const std::string& filePath, bool useUri);
    static std::string GetStreamAssetDataPath(const std::string& filePath, bool useUri);

    /// Level texts by cache key; none where no copy could be read.
    const std::map<std::string, std::optional<std::string>>& levelCache() const { return _levelCache; }

private:
    struct Update;
    engine::Routine IStoreRemoteFile(bool level, std::string fileName, ResultCallback callback);
    void OnLevelStored(const std::shared_ptr<Update>& update, bool ok);
    engine::GameObject* BuildFromText(const std::optional<std::string>& text, const std::string& source,
                                      engine::Transform* parent);

    std::map<std::string, std::optional<std::string>> _levelCache;
    /// Digests of the last remote list, by level id: what downloads are checked against.
    std::map<int, std::string> remoteDigests_;
};

}  // namespace game
