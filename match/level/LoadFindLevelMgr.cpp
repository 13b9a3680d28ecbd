/*
 * Keeps the spot-the-difference configuration and level texts current on the device and builds a
 * level's display objects from them. Both updates compare a server copy with the stored one and
 * download what differs through IStoreRemoteFile; a stored text that cannot be read gives way to
 * the packaged one. For levels the digest list drives the work: CheckLevelVersion decides what to
 * delete and fetch, OnLevelStored writes the new list after the last success, and CoachLevel fills
 * _levelCache from the stored list. LoadFindLevel waits for no download: it builds at once from
 * the cached or packaged text.
 */
#include "match/level/LoadFindLevelMgr.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/resources/ResManager.h"
#include "core/util/FileTool.h"
#include "core/util/MD5.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/HookSlot.h"
#include "engine/Image.h"
#include "engine/PathRule.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/Url.h"
#include "engine/WebRequest.h"
#include "match/level/BoardLog_private.h"
#include "match/level/LevelDigestList.h"
#include "match/level/LevelFetch_private.h"
#include "match/level/LoadLevelMgr.h"

namespace game {

namespace {

namespace fs = std::filesystem;
using levelFetch::Absolute;
using levelFetch::Done;
using levelFetch::Fetch;
using levelFetch::Succeeded;

// The folder constants end in a slash because file names are appended to them directly.
constexpr const char* kCfgFolder = "DifferenLevel/FindTxt/";
constexpr const char* kLevelFolder = "DifferenLevel/LevelTxt/";
// Followed by the level id this forms the cache key; with ".txt" added it forms the stored file's
// path.
constexpr const char* kLevelPrefix = "DifferenLevel/LevelTxt/Level_";
constexpr std::size_t kStartsPerFrame = 10;
constexpr int kDefaultLocalVersion = 100000;

// The same relative path names a file here and, less its extension, a packaged asset in
// ReadPackaged.
std::string StoredPath(const std::string& relative) {
    return Absolute(engine::Application::persistentDataPath, relative);
}

// Stored files are read through Fetch like remote ones, which takes an address and not a plain
// path.
std::string StoredUri(const std::string& relative) {
    return engine::FileUrl(StoredPath(relative));
}

// "{0}Level/FindDifferent/{1}/{2}/{3}".
std::string RemoteAddress(const std::string& kind, const std::string& fileName) {
    // Without a configuration the root is empty and the address begins at "Level/". No separator
    // is added after the root, so CDNRootPath has to bring its own: root "R/", version 7 and kind
    // "Cfg" give "R/Level/FindDifferent/7/Cfg/FinLevelConfig.txt".
    const GameConfig* config = GameConfig::Instance();
    const std::string root = config ? config->CDNRootPath : std::string();
    return root + "Level/FindDifferent/" + std::to_string(LoadFindLevelMgr::FindLevelVersion()) + "/" + kind + "/" +
           fileName;
}

// The packaged text at `resourcePath`, or none when it is missing or empty;
// the configuration logs its success as an error line, a level as info.
std::optional<std::string> ReadPackaged(const std::string& resourcePath, bool successAsError) {
    std::string text = LuaFramework::ResManager::LoadTextAssetSyn(resourcePath);
    // An empty asset counts as missing, so a caller that gets a text has at least one character.
    if (text.empty()) {
        BoardLog::Error("本地找茬配置表不存在");
        return std::nullopt;
    }
    if (successAsError) {
        BoardLog::Error("本地找茬配置读取成功");
    } else {
        BoardLog::Info("本地找茬配置读取成功");
    }
    return text;
}

void MakeFolder(const std::string& relative) {
    const std::string folder = StoredPath(relative);
    std::error_code error;
    // A folder that already exists is no error here. A real failure is only logged, and shows
    // again when a file is written into it.
    fs::create_directories(folder, error);
    if (error) BoardLog::Error("cannot make " + folder + ": " + error.message());
}

// Replaces the stored file; false when it cannot be written.
bool Store(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (Core::FileTool::IsExistFile(path)) Core::FileTool::DeleteFile(path);
    return Core::FileTool::WriteBytesToFile(path, bytes, false);
}

// The level id of a digest entry ("12?abc" -> 12), when it is plain digits.
std::optional<int> EntryId(std::string_view entry) {
    // Without a '?' the search gives npos and the whole entry is taken as the id.
    const std::string_view id = entry.substr(0, entry.find('?'));
    // Nine digits reach at most 999999999, which fits an int, so the loop below cannot overflow.
    if (id.empty() || id.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : id) {
        // isdigit is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes.
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Level ".txt" names with the "Level_" prefix: the digit id, or none.
std::optional<int> LevelFileId(const std::string& fileName) {
    const std::string prefix = "Level_";
    const std::string suffix = ".txt";
    // The strict size test demands at least one character between prefix and suffix.
    // "Level_12.txt" has 12 characters, so two remain and give 12; the digest list's own name
    // fails the prefix test and gives none.
    if (fileName.size() <= prefix.size() + suffix.size() || !fileName.starts_with(prefix) ||
        !fileName.ends_with(suffix))
        return std::nullopt;
    return EntryId(fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size()));
}

// A packaged text asset is named without its extension.
std::string ResourcePath(std::string path) {
    if (path.ends_with(".txt")) path.resize(path.size() - 4);
    return path;
}

}  // namespace

// One run of the level update: what its download handlers share.
struct LoadFindLevelMgr::Update {
    // The server's list exactly as received; it is written to disk unchanged once the downloads
    // are in.
    std::string listText;
    // Set before the first download starts, so that an early success cannot match a count that is
    // still zero.
    std::size_t expected = 0;
    std::size_t succeeded = 0;
};

// The neutral answer equals the local version, so the "local < chosen" tests in the manager are
// false and the packaged texts are used.
int LoadFindLevelSdk::FindLevelVersion() {
    return LoadFindLevelMgr::LocalFindLevelVersion();
}

void LoadFindLevelSdk::Install(std::shared_ptr<LoadFindLevelSdk> sdk) {
    engine::HookSlot<LoadFindLevelSdk>::Install(std::move(sdk));
}

LoadFindLevelSdk& LoadFindLevelSdk::Current() {
    return engine::HookSlot<LoadFindLevelSdk>::Current();
}

int LoadFindLevelMgr::FindLevelVersion() {
    // Asked anew on each call, so a newly installed part takes effect with the next version test
    // or remote address.
    return LoadFindLevelSdk::Current().FindLevelVersion();
}

int LoadFindLevelMgr::LocalFindLevelVersion() {
    const GameConfig* config = GameConfig::Instance();
    // The fallback version applies only while no configuration instance exists.
    return config ? config->localFindLvVersion : kDefaultLocalVersion;
}

// Configuration -------------------------------------------------------------

void LoadFindLevelMgr::CheckCfgVersion() {
    MakeFolder("DifferenLevel/FindTxt");
    BoardLog::Info("远程" + std::to_string(FindLevelVersion()));
    BoardLog::Info("本地" + std::to_string(LocalFindLevelVersion()));
    // With equal versions, or a newer local one, nothing is dispatched from here; scripts then
    // have to get the text through LvCfgAsset.
    if (LocalFindLevelVersion() >= FindLevelVersion()) return;
    // The two routines run side by side. The second hands out the text already on the device
    // without waiting for the server; if the first finds a difference, it dispatches "InitFindCfg"
    // again after the download, so listeners must accept the message twice.
    StartCoroutine(ICheckVersion());
    StartCoroutine(LoadPathCfg(TextCallback([](std::optional<std::string> text) {
        // A missing text is still dispatched, as a default value, so listeners hear about the
        // failure too.
        MessageCenter::Dispatch(MsgKey::InitFindCfg, text ? engine::lua::Value(*text) : engine::lua::Value());
    })));
}

engine::Routine LoadFindLevelMgr::ICheckVersion() {
    const std::string address = RemoteAddress("Cfg", cfgName);
    const std::shared_ptr<engine::WebRequest> remote = Fetch(address);
    co_await Done(remote);
    if (!Succeeded(*remote)) {
        BoardLog::Error("CheckVersion_Find error:" + remote->error() + " localPath=" + address);
        co_return;
    }
    const std::string remoteText = remote->text();
    BoardLog::Info("originFile" + remoteText);
    const std::string storedAddress = StoredUri(kCfgFolder + cfgName);
    const std::shared_ptr<engine::WebRequest> stored = Fetch(storedAddress);
    co_await Done(stored);
    // Stays empty when the stored copy cannot be read. An empty optional equals no string, not
    // even an empty one, so a first run goes on to the download.
    std::optional<std::string> storedText;
    if (Succeeded(*stored)) {
        storedText = stored->text();
    } else {
        BoardLog::Error("CheckVersion_Find_2 error:" + stored->error() + " localPath=" + storedAddress);
    }
    BoardLog::Info("localFile" + storedText.value_or(""));
    if (storedText == remoteText) {
        BoardLog::Info("外部和服务器保持一致");
        co_return;
    }
    BoardLog::Info("远程本地不一样");
    // The text in hand is not written; the file is fetched again by the shared download routine,
    // which stores the raw bytes. The dispatch then reads it back through LoadPathCfg, so scripts
    // get what is really on disk.
    StartCoroutine(LoadOriginFileToPersistent(
        cfgName, ResultCallback([this](bool ok) {
            if (!ok) return;
            StartCoroutine(LoadPathCfg(TextCallback([](std::optional<std::string> text) {
                MessageCenter::Dispatch(MsgKey::InitFindCfg, text ? engine::lua::Value(*text) : engine::lua::Value());
            })));
        })));
}

engine::Routine LoadFindLevelMgr::LoadOriginFileToPersistent(std::string fileName, ResultCallback callback) {
    // Not a coroutine itself: it passes on the routine of the shared download, which the caller
    // has to start.
    return IStoreRemoteFile(false, std::move(fileName), std::move(callback));
}

// The callback is taken by value because the routine outlives the call that created it.
engine::Routine LoadFindLevelMgr::LoadPathCfg(TextCallback callback) {
    const std::shared_ptr<engine::WebRequest> stored = Fetch(StoredUri(kCfgFolder + cfgName));
    co_await Done(stored);
    if (!Succeeded(*stored)) {
        BoardLog::Info("外部拉去找茬配置表不存在");
        // Runs the callback before it returns, so the callback is called once on either path.
        LoadLocalCfg(callback);
        co_return;
    }
    BoardLog::Info("外部找茬配置读取成功");
    if (callback) callback(stored->text());
}

void LoadFindLevelMgr::LoadLocalCfg(const TextCallback& callback) {
    std::optional<std::string> text = ReadPackaged(ResourcePath(kCfgFolder + cfgName), true);
    if (callback) callback(std::move(text));
}

void LoadFindLevelMgr::LvCfgAsset(TextCallback callback) {
    StartCoroutine(LoadPathCfg(std::move(callback)));
}

// Levels --------------------------------------------------------------------

void LoadFindLevelMgr::CheckFindLevelVersion() {
    // The folder has to exist before downloads store files in it.
    MakeFolder("DifferenLevel/LevelTxt");
    StartCoroutine(CheckLevelVersion());
}

engine::Routine LoadFindLevelMgr::CheckLevelVersion() {
    // MD5_FILE_NAME can be changed, so one copy serves the check and both addresses across the
    // waits below.
    const std::string listName = MD5_FILE_NAME;
    if (!engine::PathRule::IsPlainFileName(listName)) {
        BoardLog::Error("CheckFinLvVersion refused the list name '" + listName + "': a plain file name is needed");
        co_return;
    }
    const std::string address = RemoteAddress("Level", listName);
    const std::shared_ptr<engine::WebRequest> remote = Fetch(address);
    BoardLog::Info("CheckFinLvVersion " + std::to_string(FindLevelVersion()));
    co_await Done(remote);
    if (!Succeeded(*remote)) {
        BoardLog::Error("CheckVersion error:" + remote->error() + " localPath=" + address);
        // Leaving here touches neither the stored files nor the cache.
        co_return;
    }
    // Shared, because the download handlers still use it after this routine has ended.
    auto update = std::make_shared<Update>();
    update->listText = remote->text();
    const std::vector<std::string> remoteEntries = LevelDigestList::SplitEntries(update->listText);
    BoardLog::Info("远程mdt" + update->listText);
    const std::string storedAddress = StoredUri(kLevelFolder + listName);
    BoardLog::Info("localPath" + storedAddress);
    const std::shared_ptr<engine::WebRequest> stored = Fetch(storedAddress);
    co_await Done(stored);
    // If the stored list cannot be read this stays empty: nothing is deleted below and each level
    // of the remote list is downloaded.
    std::vector<std::string> storedEntries;
    if (Succeeded(*stored)) storedEntries = LevelDigestList::SplitEntries(stored->text());
    BoardLog::Info("外部关卡数量" + std::to_string(storedEntries.size()));
    BoardLog::Info("远程关卡数量" + std::to_string(remoteEntries.size()));

    // Removes files whose stored entry is gone from the remote list, because the level was dropped
    // or its digest changed. Stored "12?abc" against remote "12?def" deletes Level_12.txt; until
    // the new file arrives, LoadPathLevel falls back to the packaged text.
    for (const std::string& entry : storedEntries) {
        if (update->listText.find(entry) != std::string::npos) continue;
        if (const std::optional<int> id = EntryId(entry)) {
            // The path is built from the parsed number, so no other text of the entry gets into
            // it.
            Core::FileTool::DeleteFile(StoredPath(kLevelPrefix + std::to_string(*id) + ".txt"));
        } else {
            BoardLog::Error("CheckFinLvVersion: stored entry '" + entry.substr(0, 64) + "' has no level id; skipped");
        }
    }

    // Ids are parsed before they name a file; the digests check the downloads.
    const LevelDigestList list = LevelDigestList::Parse(update->listText, address);
    // Replaced before any download starts, since IStoreRemoteFile looks digests up here when a
    // file arrives. Clearing drops levels the new list no longer names.
    remoteDigests_.clear();
    for (const LevelDigestList::Entry& entry : list.entries) remoteDigests_[entry.id] = entry.digest;
    const std::set<std::string> storedSet(storedEntries.begin(), storedEntries.end());
    std::vector<int> downloads;
    // Entries are compared as whole texts, so a changed digest leads to a download just as a new
    // id does.
    for (const LevelDigestList::Entry& entry : list.entries)
        if (storedSet.count(entry.text) == 0) downloads.push_back(entry.id);

    update->expected = downloads.size();
    BoardLog::Info("unloadFile" + std::to_string(downloads.size()));
    for (std::size_t i = 0; i < downloads.size(); ++i) {
        StartCoroutine(
            LoadOriginFileToPersistentLevel("Level_" + std::to_string(downloads[i]) + ".txt",
                                            ResultCallback([this, update](bool ok) { OnLevelStored(update, ok); })));
        // Spreads the starts over frames: 25 downloads start as 10, 10 and 5. Downloads may finish
        // during these waits, which is why the expected count is already set.
        if ((i + 1) % kStartsPerFrame == 0) co_await engine::NextFrame{};
    }
    // Fills the cache from the list now on disk without waiting for the downloads. When there was
    // nothing to download, this is the only refill of the run.
    StartCoroutine(CoachLevel());
}

void LoadFindLevelMgr::OnLevelStored(const std::shared_ptr<Update>& update, bool ok) {
    if (!ok) return;  // the stored list stays, so the next update fetches it again
    // Equality holds once, at the last success. With 3 downloads the third one writes the list; if
    // one fails the count ends at 2 and the old list stays.
    if (++update->succeeded != update->expected) return;
    // The list goes down as received, once every file it changed is here.
    const std::string path = StoredPath(kLevelFolder + MD5_FILE_NAME);
    const std::string& text = update->listText;
    if (!Store(path, std::vector<std::uint8_t>(text.begin(), text.end()))) {
        BoardLog::Error("找茬关卡写入失败..." + path);
        return;
    }
    // The cache follows the stored list, so levels that are new in it can be loaded only from now
    // on.
    StartCoroutine(CoachLevel());
}

engine::Routine LoadFindLevelMgr::LoadOriginFileToPersistentLevel(std::string fileName, ResultCallback callback) {
    return IStoreRemoteFile(true, std::move(fileName), std::move(callback));
}

// One download of the configuration folder ("Cfg") or of the level table
// ("Level") into its stored folder. A level file the current list names is
// stored only when its MD5 matches; after a level write the cache is refilled.
engine::Routine LoadFindLevelMgr::IStoreRemoteFile(bool level, std::string fileName, ResultCallback callback) {
    // Checked first, because the name becomes part of both the remote address and the stored path.
    if (!engine::PathRule::IsPlainFileName(fileName)) {
        BoardLog::Error(std::string(level ? "LoadOriginFileToPersistentLevel" : "LoadOriginFileToPersistent") +
                        " refused '" + fileName + "': a plain file name is needed");
        // Each exit of this routine reports its result, as the update counts its successes through
        // the callback.
        if (callback) callback(false);
        co_return;
    }
    const std::string address = RemoteAddress(level ? "Level" : "Cfg", fileName);
    const std::shared_ptr<engine::WebRequest> request = Fetch(address);
    co_await Done(request);
    if (!Succeeded(*request)) {
        BoardLog::Error("error:" + request->error() + ",file=" + address);
        if (callback) callback(false);
        co_return;
    }
    // Configuration files and level-table files without a numbered name have no id and skip the
    // digest check.
    if (const std::optional<int> id = level ? LevelFileId(fileName) : std::nullopt) {
        const auto digest = remoteDigests_.find(*id);
        // An id the list does not name is stored unchecked. On a mismatch the routine leaves
        // before Store, so the file on disk is not replaced.
        if (digest != remoteDigests_.end() && !levelFetch::MatchesDigest(request->text(), digest->second, address)) {
            if (callback) callback(false);
            co_return;
        }
    }
    const std::string path = StoredPath((level ? kLevelFolder : kCfgFolder) + fileName);
    // Writes the bytes as received, not the decoded text.
    const bool ok = Store(path, request->data());
    // Called before the refill below, so the last level of an update has its list written before
    // that refill starts reading.
    if (callback) callback(ok);
    const char* line =
        level ? (ok ? "找茬关卡写入成功..." : "找茬关卡写入失败...") : (ok ? "关卡写入成功..." : "关卡写入失败...");
    BoardLog::Error(line + path);
    if (level) StartCoroutine(CoachLevel());
}

engine::Routine LoadFindLevelMgr::CoachLevel() {
    const std::shared_ptr<engine::WebRequest> stored = Fetch(StoredUri(kLevelFolder + MD5_FILE_NAME));
    co_await Done(stored);
    std::vector<std::string> entries;
    // An unreadable list gives no entries, and the cache keeps what it has.
    if (Succeeded(*stored)) entries = LevelDigestList::SplitEntries(stored->text());
    BoardLog::Info("当前外部找茬关卡数量" + std::to_string(entries.size()));
    for (const std::string& entry : entries) {
        const std::optional<int> id = EntryId(entry);
        if (!id) continue;
        // The key has no ".txt", so LoadFindLevel finds it only under a path such as
        // "DifferenLevel/LevelTxt/Level_12"; the extension is added just for reading the file.
        const std::string key = kLevelPrefix + std::to_string(*id);
        StartCoroutine(LoadPathLevel(key + ".txt", TextCallback([this, key](std::optional<std::string> text) {
                                         // Overwrites the earlier text, so repeated refills are
                                         // harmless to the map's size. An empty value records that
                                         // neither the stored nor the packaged copy could be read.
                                         _levelCache[key] = std::move(text);
                                         BoardLog::Info("当前缓存文件长度" + std::to_string(_levelCache.size()));
                                     })));
    }
}

engine::Routine LoadFindLevelMgr::LoadPathLevel(std::string path, TextCallback callback) {
    // Unlike a download name, this path may contain folders, so it gets the relative-path check
    // and not the plain-name one.
    if (!engine::PathRule::IsSafeRelativePath(path)) {
        BoardLog::Error("LoadPathLevel refused the path '" + path + "'");
        if (callback) callback(std::nullopt);
        co_return;
    }
    const std::string address = StoredUri(path);
    const std::shared_ptr<engine::WebRequest> stored = Fetch(address);
    co_await Done(stored);
    if (!Succeeded(*stored)) {
        BoardLog::Info("外部找茬关卡读取失败:" + stored->error() + ",file=" + address);
        // Still the path with its extension; LoadLocalLevel strips that for the packaged asset.
        LoadLocalLevel(path, callback);
        co_return;
    }
    BoardLog::Info("外部找茬关卡读取成功");
    if (callback) callback(stored->text());
}

void LoadFindLevelMgr::LoadLocalLevel(const std::string& path, const TextCallback& callback) {
    std::optional<std::string> text = ReadPackaged(ResourcePath(path), false);
    if (callback) callback(std::move(text));
}

// Building ------------------------------------------------------------------

engine::GameObject* LoadFindLevelMgr::BuildFromText(const std::optional<std::string>& text, const std::string& source,
                                                    engine::Transform* parent) {
    // Both a missing text and one that does not read as a level end in null, which LoadFindLevel
    // logs.
    if (!text) return nullptr;
    const std::shared_ptr<FindLevelData> data = FindLevelData::Read(*text, source);
    return data ? CreatLevel(*data, parent) : nullptr;
}

void LoadFindLevelMgr::LoadFindLevel(const std::string& path, engine::Transform* parent,
                                     const LevelCallback& callback) {
    engine::GameObject* root = nullptr;
    const char* line = "读取本地关卡文件";
    // The cache counts only while the chosen version is newer than the build's; otherwise the
    // packaged level is used even if a cached text exists.
    if (LocalFindLevelVersion() < FindLevelVersion()) {
        if (const auto cached = _levelCache.find(path); cached != _levelCache.end()) {
            // A cached empty value gives null without another try at the packaged text, since
            // LoadPathLevel had already tried that when it filled the cache.
            root = BuildFromText(cached->second, path, parent);
            line = "读取外部关卡缓存关卡文件";
        } else {
            // The lambda may capture locals by reference because LoadLocalLevel calls it before
            // returning, so root is set by the next statement.
            LoadLocalLevel(
                path, TextCallback([&](std::optional<std::string> text) { root = BuildFromText(text, path, parent); }));
            line = "读取外部关卡缓存失败__读取本地";
        }
    } else {
        LoadLocalLevel(
            path, TextCallback([&](std::optional<std::string> text) { root = BuildFromText(text, path, parent); }));
    }
    if (!root) BoardLog::Error("LoadFindLevel: no level could be built from '" + path + "'");
    // The caller hears back in every case; null means no level.
    if (callback) callback(root);
    BoardLog::Info(line);
}

engine::GameObject* LoadFindLevelMgr::CreatLevel(const FindLevelData& mdata, engine::Transform* parent) {
    // The template has to hold a left and a right picture, each with a "pool" child that receives
    // the item objects.
    engine::GameObject* root = LuaFramework::ResManager::SpawnPrefab("DifferenLevel/root", parent);
    if (!root) {
        BoardLog::Error("CreatLevel: the template DifferenLevel/root is missing");
        return nullptr;
    }
    root->name = "Level_" + std::to_string(mdata.id);
    engine::Transform* left = root->transform()->Find("leftbg/leftImage");
    engine::Transform* right = root->transform()->Find("rightbg/rightImage");
    engine::Transform* leftPool = left ? left->Find("pool") : nullptr;
    engine::Transform* rightPool = right ? right->Find("pool") : nullptr;
    if (!leftPool || !rightPool) {
        BoardLog::Error("CreatLevel: DifferenLevel/root lacks leftbg/leftImage/pool or rightbg/rightImage/pool");
        return root;
    }
    // Background and item sprites come from one atlas per level, named by its id: level 12 uses
    // "FindLv_12".
    const std::string atlas = "FindLv_" + std::to_string(mdata.id);
    engine::Sprite* background = LuaFramework::ResManager::LoadSprite(atlas, mdata.bg);
    // Both sides show the same background; the differences come from the items placed on top.
    for (engine::Transform* picture : {left, right}) {
        if (auto* image = picture->gameObject()->GetComponent<engine::Image>()) image->sprite = background;
    }

    auto spawnItem = [&](const FindItemInfo& info, engine::Transform* pool, bool active, bool invisible) {
        engine::GameObject* item = LuaFramework::ResManager::SpawnPrefab("DifferenLevel/areaItem", pool);
        if (!item) {
            BoardLog::Error("CreatLevel: the template DifferenLevel/areaItem is missing");
            return;
        }
        if (auto* image = item->GetComponent<engine::Image>()) {
            image->sprite = LuaFramework::ResManager::LoadSprite(atlas, info.name);
            image->SetNativeSize();
            // Zero alpha leaves the object in place but undrawn, which differs from making it
            // inactive.
            if (invisible) image->color = {1.0f, 1.0f, 1.0f, 0.0f};
            if (engine::RectTransform* rect = image->rectTransform()) rect->anchoredPosition = {info.x, info.y};
        }
        item->name = std::to_string(info.id);
        // Comes last, after sprite, position and name are set.
        item->SetActive(active);
    };
    // Keys run 0..n-1; a missing key is logged and skipped.
    const auto item = [&](const IntMap<FindItemInfo>& dic, int key, const char* side) -> const FindItemInfo* {
        // Points into the level data and is therefore used only within this call.
        const FindItemInfo* info = dic.Find(key);
        if (!info)
            BoardLog::Error("CreatLevel: level " + std::to_string(mdata.id) + " has no " + side + " item " +
                            std::to_string(key));
        return info;
    };
    for (int k = 0; k < static_cast<int>(mdata.leftInfoDic.size()); ++k)
        if (const FindItemInfo* info = item(mdata.leftInfoDic, k, "left"))
            spawnItem(*info, leftPool, info->isHide, false);
    for (int k = 0; k < static_cast<int>(mdata.rightInfoDic.size()); ++k) {
        const FindItemInfo* info = item(mdata.rightInfoDic, k, "right");
        if (!info) continue;
        // A right item shows with the left item of its key; without one it keeps its own flag.
        const FindItemInfo* pair = item(mdata.leftInfoDic, k, "left");
        // Right items are spawned with zero alpha. If left item 4 has isHide set and right item 4
        // has not, the right one is still active, so both sides agree.
        spawnItem(*info, rightPool, pair ? pair->isHide : info->isHide, true);
    }
    return root;
}

std::string LoadFindLevelMgr::GetPersistentDataPath(const std::string& filePath, bool useUri) {
    // Passed to LoadLevelMgr, so both managers resolve a path the same way; the next method does
    // likewise.
    return LoadLevelMgr::GetPersistentDataPath(filePath, useUri);
}

std::string LoadFindLevelMgr::GetStreamAssetDataPath(const std::string& filePath, bool useUri) {
    return LoadLevelMgr::GetStreamAssetDataPath(filePath, useUri);
}

}  // namespace game
