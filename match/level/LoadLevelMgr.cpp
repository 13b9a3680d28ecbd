/*
 * Finds a level by its number in the in-memory cache, in a copy downloaded to persistent storage,
 * or in the asset packed with the build. CheckVersion refreshes the downloaded copies: it fetches
 * a remote digest list, compares it with the stored one, downloads the entries that differ and
 * replaces the stored list only after all of those succeeded. Both halves share originLevelList,
 * which names the ids that may be read from storage, and checkComplete, which opens the cache to
 * new entries. A level asked for before the list has been received therefore comes from the
 * packaged asset.
 */
#include "match/level/LoadLevelMgr.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/util/FileTool.h"
#include "core/util/MD5.h"
#include "engine/Application.h"
#include "engine/HookSlot.h"
#include "engine/PathRule.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/Url.h"
#include "engine/WebRequest.h"
#include "match/level/BoardLog_private.h"
#include "match/level/LevelDigestList.h"
#include "match/level/LevelFetch_private.h"
#include "match/level/LevelFile.h"

namespace game {

namespace {

namespace fs = std::filesystem;
using levelFetch::Absolute;
using levelFetch::Done;
using levelFetch::Fetch;
using levelFetch::MatchesDigest;
using levelFetch::Succeeded;

constexpr const char* kLevelFolder = "Level/";
// Downloads started per frame by the digest update.
constexpr std::size_t kStartsPerFrame = 10;
// The build's level-table version when no configuration is loaded.
constexpr int kDefaultLocalLevelVersion = 100000;

std::string IdText(int id) {
    return std::to_string(id);
}

std::string FileUri(const std::string& absolutePath) {
    return engine::FileUrl(absolutePath);
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again: in "a%20b" the match is at 1 and the next search starts at 2. `from` must not be
// empty, since an empty text matches at every position.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// "{0}Level/{1}/{2}" with the content server root and the switches' version.
std::string RemoteAddress(const std::string& fileName) {
    // The root is joined without a separator, so it has to bring its own trailing slash. With
    // version 100005, "12.txt" becomes the root followed by "Level/100005/12.txt".
    const GameConfig* config = GameConfig::Instance();
    const std::string root = config ? config->CDNRootPath : std::string();
    return root + kLevelFolder + IdText(LoadLevelMgr::LevelVersion()) + "/" + fileName;
}

// The persistent copy of `fileName` under "Level/", as the web request reads it.
std::string StoredUri(const std::string& fileName) {
    return FileUri(Absolute(engine::Application::persistentDataPath, kLevelFolder + fileName));
}

}  // namespace

// One run of the digest update: what its download handlers share.
struct LoadLevelMgr::Update {
    std::string listText;
    std::size_t expected = 0;
    std::size_t succeeded = 0;
};

int LoadLevelSdk::LevelVersion() {
    return LoadLevelMgr::LocalLevelVersion();
}

void LoadLevelSdk::Install(std::shared_ptr<LoadLevelSdk> sdk) {
    engine::HookSlot<LoadLevelSdk>::Install(std::move(sdk));
}

LoadLevelSdk& LoadLevelSdk::Current() {
    return engine::HookSlot<LoadLevelSdk>::Current();
}

int LoadLevelMgr::LevelVersion() {
    return LoadLevelSdk::Current().LevelVersion();
}

int LoadLevelMgr::LocalLevelVersion() {
    const GameConfig* config = GameConfig::Instance();
    return config ? config->localLevelVersion : kDefaultLocalLevelVersion;
}

// Cloning happens here, on the way out, so the cache keeps the original and a caller may change
// its clone freely. Without `deepClone`, the caller and the cache share one record, and a change
// shows up in later deliveries. A null level is passed on as null.
void LoadLevelMgr::Deliver(const LevelCallback& callback, std::shared_ptr<LevelData> level, bool deepClone) {
    if (level && deepClone) level = std::make_shared<LevelData>(level->DeepClone());
    if (callback) callback(std::move(level));
}

void LoadLevelMgr::LoadLevelData(int id, LevelCallback callback, bool deepClone) {
    const auto cached = _levelDataCache.find(id);
    // An entry that exists but is null is no hit; it marks a downloaded copy that failed and is
    // handled further down.
    if (cached != _levelDataCache.end() && cached->second) {
        Deliver(callback, cached->second, deepClone);
        // Sent after the callback, so listeners run when the level has already been delivered.
        MessageCenter::Dispatch(MsgKey::LoadedMatchRes);
        return;
    }
    BoardLog::Info("CheckVersion " + IdText(LevelVersion()) + "/" + IdText(LocalLevelVersion()));
    // A null entry (the downloaded copy failed in this run) goes to the packaged asset.
    if (cached == _levelDataCache.end() && LocalLevelVersion() < LevelVersion()) {
        // Taken, for example, with a build version of 100000 and a switch version of 100005 when
        // the id has no cache entry. The callback may then run in a later frame, after this method
        // has returned.
        StartCoroutine(ILoadLevel(id, std::move(callback), deepClone));
        return;
    }
    LoadLocalLevel(id, std::move(callback), deepClone);
}

void LoadLevelMgr::LoadLocalLevel(int id, LevelCallback callback, bool deepClone) {
    const std::string path = kLevelFolder + IdText(id);
    const auto* asset = engine::Resources::TryLoad<engine::TextAsset>(path);
    // An empty asset counts as missing. This path reports null without a message, while an asset
    // that is present but does not parse still reaches the dispatch below.
    if (!asset || asset->bytes().empty()) {
        BoardLog::Error(IdText(id) + ".dat 文件不存在");
        if (callback) callback(nullptr);
        return;
    }
    std::shared_ptr<LevelData> level = LevelFile::Read(asset->text(), path);
    if (level) {
        SaveLevelCache(id, level);
    } else {
        BoardLog::Error(IdText(id) + ".dat data wrong");
    }
    // SaveLevelCache was given its own shared pointer, so moving this one away leaves the cached
    // record in place.
    Deliver(callback, std::move(level), deepClone);
    MessageCenter::Dispatch(MsgKey::LoadedMatchRes);
}

engine::Routine LoadLevelMgr::ILoadLevel(int id, LevelCallback callback, bool deepClone) {
    // The list is filled by the digest update of this run, so a file left on disk by an earlier
    // run is not read until the remote list has named its id.
    if (std::find(originLevelList.begin(), originLevelList.end(), id) == originLevelList.end()) {
        LoadLocalLevel(id, std::move(callback), deepClone);
        co_return;
    }
    const std::string fileName = IdText(id) + ".txt";
    const std::shared_ptr<engine::WebRequest> read = Fetch(StoredUri(fileName));
    co_await Done(read);
    std::shared_ptr<LevelData> level;
    if (!Succeeded(*read)) {
        BoardLog::Error("level " + IdText(id) + ": downloaded copy unreadable (" + read->error() +
                        "); using the packaged copy");
    } else if (!(level = LevelFile::Read(read->text(), kLevelFolder + fileName))) {
        BoardLog::Error(IdText(id) + ".dat data wrong");
    }
    if (!level) {
        // Remembered, so the broken copy is not read again in this run.
        _levelDataCache[id] = nullptr;
        // The null entry set just above lets SaveLevelCache put the packaged level in its place
        // even while checkComplete is false. If the packaged copy fails too, the entry stays null
        // and later calls go straight to the packaged asset.
        LoadLocalLevel(id, std::move(callback), deepClone);
        co_return;
    }
    SaveLevelCache(id, level);
    Deliver(callback, std::move(level), deepClone);
}

void LoadLevelMgr::SaveLevelCache(int id, std::shared_ptr<LevelData> levelData) {
    if (!levelData) return;
    const auto entry = _levelDataCache.find(id);
    // Adding is held back until checkComplete is set, because LoadLevelData returns on a cache
    // hit: a packaged level cached too early would go on being served after a newer copy had
    // arrived.
    if (entry != _levelDataCache.end()) {
        entry->second = std::move(levelData);
    } else if (checkComplete) {
        _levelDataCache.emplace(id, std::move(levelData));
    }
}

// This also removes a null marker, so the downloaded copy of the level can be tried again.
void LoadLevelMgr::ClearLevelData(int id) {
    _levelDataCache.erase(id);
}

void LoadLevelMgr::ClearAllLevel() {
    _levelDataCache.clear();
}

void LoadLevelMgr::CheckVersion() {
    const std::string folder = Absolute(engine::Application::persistentDataPath, kLevelFolder);
    std::error_code error;
    // The folder has to exist before StoreFile writes into it. The overload with an error code
    // does not throw, and a folder that is already there is no error; after a failure the update
    // still runs.
    fs::create_directories(folder, error);
    if (error) BoardLog::Error("CheckVersion cannot make " + folder + ": " + error.message());
    StartCoroutine(ICheckVersion());
}

engine::Routine LoadLevelMgr::ICheckVersion() {
    // Copied because the static can be changed while the routine waits; the name check and both
    // fetches must use the same value.
    const std::string listName = MD5_FILE_NAME;
    if (!engine::PathRule::IsPlainFileName(listName)) {
        BoardLog::Error("CheckVersion refused the list name '" + listName + "': a plain file name is needed");
        // Set on failure as well: no update follows, so packaged levels may now be cached.
        checkComplete = true;
        co_return;
    }
    const std::string address = RemoteAddress(listName);
    const std::shared_ptr<engine::WebRequest> remote = Fetch(address);
    BoardLog::Info("CheckVersion " + IdText(LevelVersion()));
    co_await Done(remote);
    if (!Succeeded(*remote)) {
        BoardLog::Error("CheckVersion error:" + remote->error() + " localPath=" + address);
        checkComplete = true;
        co_return;
    }
    auto update = std::make_shared<Update>();
    update->listText = remote->text();
    auto list = std::make_shared<const LevelDigestList>(LevelDigestList::Parse(update->listText, address));
    remoteList_ = list;

    const std::shared_ptr<engine::WebRequest> stored = Fetch(StoredUri(listName));
    co_await Done(stored);
    std::set<std::string> storedEntries;
    // When no stored list can be read, the set stays empty and every remote entry counts as
    // changed.
    if (Succeeded(*stored)) {
        const std::vector<std::string> entries = LevelDigestList::SplitEntries(stored->text());
        storedEntries.insert(entries.begin(), entries.end());
        BoardLog::Info("origin level count = " + std::to_string(entries.size()));
    }

    // These pointers lead into `list->entries`. The local `list` keeps them valid across the frame
    // waits, even if another CheckVersion replaces remoteList_ meanwhile.
    std::vector<const LevelDigestList::Entry*> downloads;
    for (const LevelDigestList::Entry& entry : list->entries) {
        // Whole entry texts are compared, so an entry that differs in a single character is
        // downloaded again.
        if (storedEntries.count(entry.text) == 0) downloads.push_back(&entry);
        BoardLog::Info("origin level add " + IdText(entry.id));
        // Unchanged entries are listed too, since their file came with an earlier update. The
        // search keeps an id from being added twice when the update runs again.
        if (std::find(originLevelList.begin(), originLevelList.end(), entry.id) == originLevelList.end())
            originLevelList.push_back(entry.id);
    }

    // Fixed before the first download starts, because the handlers compare their count with it.
    // When it is 0, no handler runs and the stored list stays as it is.
    update->expected = downloads.size();
    for (std::size_t i = 0; i < downloads.size(); ++i) {
        // The handler holds `update` by shared pointer and the id by value, as downloads can end
        // after this routine has.
        const int id = downloads[i]->id;
        StartDownload(IdText(id) + ".txt", downloads[i]->digest,
                      ResultCallback([this, update, id](bool ok) { OnLevelDownloaded(update, id, ok); }));
        // With 25 downloads the routine pauses after the 10th and the 20th, and the last five
        // start in the third frame.
        if ((i + 1) % kStartsPerFrame == 0) co_await engine::NextFrame{};
    }
}

// One failure keeps the stored list from being replaced: with three expected and one failed, the
// count stops at 2. The next update then compares against the old list and downloads all three
// again.
void LoadLevelMgr::OnLevelDownloaded(const std::shared_ptr<Update>& update, int id, bool ok) {
    if (!ok) {
        BoardLog::Error("load level " + IdText(id) + " not exist");
        // Without its id in the list, the level is taken from the packaged asset, even if an older
        // download is still on disk.
        RemoveOrigin(id);
        return;
    }
    // The list goes down as received, and only once every file it changed is here.
    if (++update->succeeded == update->expected) {
        const std::string& text = update->listText;
        StoreFile(MD5_FILE_NAME, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
}

void LoadLevelMgr::RemoveOrigin(int id) {
    originLevelList.erase(std::remove(originLevelList.begin(), originLevelList.end(), id), originLevelList.end());
}

void LoadLevelMgr::LoadOriginFileToPersistent(const std::string& fileName, ResultCallback callback) {
    // The name becomes part of both the remote address and the path written to, so it must not
    // lead out of the "Level" folder.
    if (!engine::PathRule::IsPlainFileName(fileName)) {
        BoardLog::Error("LoadOriginFileToPersistent refused '" + fileName +
                        "': a plain file name is needed (no folder, no '..')");
        if (callback) callback(false);
        return;
    }
    // A level file the current list names must match its digest.
    std::optional<std::string> digest;
    const std::string suffix = ".txt";
    // The strict size comparison leaves out a file named just ".txt", which has no stem. For
    // "12.txt" the stem is "12", and the digest is that of entry 12; if an id occurs twice, the
    // later entry wins.
    if (remoteList_ && fileName.size() > suffix.size() && fileName.ends_with(suffix)) {
        const std::string stem = fileName.substr(0, fileName.size() - suffix.size());
        for (const LevelDigestList::Entry& entry : remoteList_->entries)
            if (IdText(entry.id) == stem) digest = entry.digest;
    }
    StartDownload(fileName, digest, std::move(callback));
}

void LoadLevelMgr::StartDownload(const std::string& fileName, std::optional<std::string> digest,
                                 ResultCallback callback) {
    StartCoroutine(IDownloadFile(fileName, digest, std::move(callback)));
}

// Name, digest and callback are taken by value, because the routine resumes after its caller has
// returned and references would dangle.
engine::Routine LoadLevelMgr::IDownloadFile(std::string fileName, std::optional<std::string> digest,
                                            ResultCallback callback) {
    const std::string address = RemoteAddress(fileName);
    const std::shared_ptr<engine::WebRequest> request = Fetch(address);
    co_await Done(request);
    // Stays false for a failed request, a digest mismatch and a failed write alike; the callback
    // cannot tell them apart, only the log can.
    bool ok = false;
    if (!Succeeded(*request)) {
        BoardLog::Error("error:" + request->error() + ",file=" + address);
    } else if (digest && !MatchesDigest(request->text(), *digest, address)) {
        // Logged; nothing is stored.
    } else {
        ok = StoreFile(fileName, request->data());
    }
    // Set whatever the outcome, and before the callback, so a level loaded from within the
    // callback can already enter the cache.
    checkComplete = true;
    if (callback) callback(ok);
}

bool LoadLevelMgr::StoreFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    const std::string path = Absolute(engine::Application::persistentDataPath, kLevelFolder + fileName);
    if (!Core::FileTool::WriteBytesToFile(path, bytes, false)) {
        BoardLog::Error("关卡写入失败..." + path);
        return false;
    }
    return true;
}

std::string LoadLevelMgr::GetPersistentDataPath(const std::string& filePath, bool useUri) {
    const std::string path = Absolute(engine::Application::persistentDataPath, filePath);
    // The replacement comes last, so spaces that were escaped while making the file address are
    // turned back as well: "my%20levels" ends up as "my levels".
    return ReplaceAll(useUri ? FileUri(path) : path, "%20", " ");
}

std::string LoadLevelMgr::GetStreamAssetDataPath(const std::string& filePath, bool useUri) {
    const std::string path = Absolute(engine::Application::streamingAssetsPath, filePath);
    return useUri ? FileUri(path) : path;
}

}  // namespace game
