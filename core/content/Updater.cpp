/*
 * Brings the local content up to date and fetches packs on demand. OnBegin wires up the download
 * queue and network monitor, then starts the Checking coroutine, which copies packaged files,
 * fetches and vets the server list and queues stale base files. Queue callbacks record each file
 * as it arrives and end in OnQueueFinished, which closes the base update through Finish and
 * settles the waiting pack jobs. These steps share the record of verified files and the accepted
 * server list, so a pack request fails until a list has been accepted.
 */
#include "core/content/Updater.h"

// The local "DLC" folder holds the bundles, "ver" (the packaged list last
// copied), "vercdn" (the last server list fully applied) and "res" (the
// record of every file that arrived whole and checked). A file counts as
// present only when "res" lists it with the server's size and digest and the
// file on disk has that size and digest.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/config/LuaConst.h"
#include "core/content/Assets.h"
#include "core/content/BundleDownloader.h"
#include "core/content/BundleFiles.h"
#include "core/content/Versions.h"
#include "core/log/LogCtrl.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PathRule.h"
#include "engine/WebRequest.h"

namespace game {
namespace {

namespace fs = std::filesystem;

void RemoveFile(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

// Starts the request and returns without waiting; the caller polls isDone(). With an empty path no
// download file is set and the body is read through text(), as is done for the signature.
std::shared_ptr<engine::WebRequest> Fetch(const std::string& url, const fs::path& file) {
    auto request = engine::WebRequest::Get(url);
    if (!file.empty()) request->SetDownloadFile(file.string(), false);
    request->SetMaxBytes(Updater::kMaxListBytes);
    request->SetTimeout(Updater::kListTimeoutSeconds);
    request->Send();
    return request;
}

// Whether two lists name the same files with the same content.
bool SameFiles(const BundleVersionList& a, const BundleVersionList& b) {
    // With names unique within a list, equal counts make the one-way lookup enough: if each file
    // of a is found in b, b has no room for an extra one.
    if (a.files.size() != b.files.size()) return false;
    for (const BundleFile& f : a.files) {
        const BundleFile* other = b.Find(f.name);
        if (!other || !other->SameContent(f)) return false;
    }
    return true;
}

// Copies through a temporary file and keeps the copy only when it matches.
bool CopyChecked(const fs::path& from, const fs::path& to, const BundleFile& file) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    const fs::path tmp = to.string() + ".tmp";
    fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        LogCtrl::EngineError("Updater: cannot copy " + from.string() + " (" + ec.message() + ")");
        return false;
    }
    const char* failed = nullptr;
    // On failure file_size returns the largest unsigned value, which the cast turns into -1, so an
    // unreadable copy fails the size check.
    if (static_cast<std::int64_t>(fs::file_size(tmp, ec)) != file.size)
        failed = "size";
    else if (BundleFiles::Sha256File(tmp).value_or("") != file.sha256)
        failed = "digest";
    if (failed) {
        LogCtrl::EngineError("Updater: packaged file " + from.string() + " fails its " + failed + " check against " +
                             Updater::kPackagedList);
        RemoveFile(tmp);
        return false;
    }
    fs::rename(tmp, to, ec);
    return !ec;
}

}  // namespace

void Updater::Register() {
    engine::ComponentRegistry::Register<Updater>("Updater");
}

std::string Updater::PlatformFolder() {
    return engine::Application::platform == engine::RuntimePlatform::IPhonePlayer ? "iOS" : LuaConst::osDir;
}

IUpdater* Updater::listener() const {
    return dynamic_cast<IUpdater*>(listener_.Get());
}

void Updater::SetListener(IUpdater* value) {
    // The cast to Component lets the listener be held in an engine Ref, and listener() casts it
    // back. An IUpdater that is not a component ends up as no listener.
    listener_ = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(value));
}

float Updater::DownlloadSpeed() const {
    const BundleDownloader* queue = downlloader.Get();
    return queue ? queue->speed() : 0.0f;
}

bool Updater::IsDownlloading() const {
    const BundleDownloader* queue = downlloader.Get();
    return queue && queue->IsDownloading();
}

void Updater::ClearDownlloader() {
    if (BundleDownloader* queue = downlloader.Get()) queue->Clear();
}

std::string Updater::DownloadUrl(const std::string& name) const {
    // No slash is added after baseURL, so it must end in one: "base/" with platform "iOS" and name
    // "vercdn" gives "base/iOS/vercdn".
    return baseURL + platform + "/" + name;
}

void Updater::OnBegin(const std::string& url, const std::string& dir, Completion onComplete) {
    baseURL = url;
    addDir = dir;
    // The extra folder becomes part of each download URL, so a name with path parts is refused.
    // The update still runs, using the bare platform folder.
    if (!addDir.empty() && !engine::PathRule::IsPlainFileName(addDir)) {
        LogCtrl::EngineError("Updater: refused the extra folder '" + engine::Debug::Clip(addDir) +
                             "' (not a plain folder name)");
        addDir.clear();
    }
    comFun = std::move(onComplete);

    BundleDownloader* queue = GetComponent<BundleDownloader>();
    if (!queue) queue = gameObject()->AddComponent<BundleDownloader>();
    downlloader = queue;
    // The queue's callbacks hold a Ref and look the updater up on each call, so they do nothing
    // once it yields null.
    const engine::Ref<Updater> self(this);
    queue->onFileFinished = [self](const BundleDownload& d, bool ok) {
        if (Updater* u = self.Get()) u->OnFileFinished(d.file, ok);
    };
    queue->onProgress = [self](std::uint64_t done, std::uint64_t total) {
        if (Updater* u = self.Get()) u->OnProgress(done, total);
    };
    queue->onFinished = [self] {
        if (Updater* u = self.Get()) u->OnQueueFinished();
    };
    NetworkMonitor* net = GetComponent<NetworkMonitor>();
    if (!net) net = gameObject()->AddComponent<NetworkMonitor>();
    monitor = net;
    net->SetListener(this);

    savePath = engine::Application::persistentDataPath + "/DLC/";
    // The extra folder is a suffix, not a subfolder: "iOS" with "2" becomes "iOS2".
    platform = PlatformFolder() + addDir;
    SetStep(Step::Wait);
    offline_ = false;
    Assets::updatePath = savePath;

    LogCtrl::EngineLog(std::string("StartUpdate.Development:") + LogCtrl::BoolText(development));
    // Sent before the coroutine starts, so the listener hears OnStart ahead of the first message.
    if (IUpdater* l = listener()) l->OnStart();
    StartCoroutine(Checking());
}

bool Updater::IsCurrent(const BundleFile& file) const {
    // The record is asked first because that is cheap; only a match leads to hashing the whole
    // file. A file the record does not list is stale even if its bytes on disk are right.
    const BundleFile* have = record_.Find(file.name);
    if (!have || !have->SameContent(file)) return false;
    const fs::path local = fs::path(savePath) / file.name;
    std::error_code ec;
    const auto size = fs::file_size(local, ec);
    const char* failed = nullptr;
    if (ec || static_cast<std::int64_t>(size) != file.size)
        failed = "size";
    else if (BundleFiles::Sha256File(local).value_or("") != file.sha256)
        failed = "digest";
    if (!failed) return true;
    LogCtrl::EngineWarning("Updater: " + local.string() + " fails its " + failed + " check against " + kLocalRecord +
                           "; it is fetched again");
    return false;
}

void Updater::CopyPackaged() {
    const fs::path packagedDir = engine::Application::streamingAssetsPath;
    const auto packaged = BundleVersionList::Load(packagedDir / kPackagedList);
    if (!packaged) return;
    // This is the list saved at the end of an earlier copy. Packaged 12 over local 11 copies,
    // packaged 11 over local 12 returns, and 12 over 12 returns only when the files match as well.
    const auto local = BundleVersionList::Load(fs::path(savePath) / kPackagedList);
    // A package rebuilt under the same version number (a development build)
    // is copied again, or the device would keep playing the older files.
    if (local &&
        (packaged->version < local->version || (packaged->version == local->version && SameFiles(*packaged, *local))))
        return;
    SetStep(Step::Coping);
    // A failed copy leaves the record as it was and the loop goes on. IsCurrent keeps rejecting
    // that file, so the server update can still fetch it.
    for (const BundleFile& f : packaged->files) {
        if (IsCurrent(f)) continue;
        if (CopyChecked(packagedDir / f.name, fs::path(savePath) / f.name, f)) record_.Put(f);
    }
    // The record is saved before the packaged list. If the run stops between the two, the old or
    // absent list makes the next start repeat this pass, which then skips the files already
    // recorded.
    record_.Save(fs::path(savePath) / kLocalRecord);
    packaged->Save(fs::path(savePath) / kPackagedList);  // written to a temporary file, then moved
}

engine::Routine Updater::Checking() {
    std::error_code ec;
    fs::create_directories(savePath, ec);
    // A record that is missing or does not load starts out empty, so each file counts as stale and
    // is copied or fetched again.
    record_ = BundleVersionList::Load(fs::path(savePath) / kLocalRecord).value_or(BundleVersionList{});
    SetStep(Step::Copy);
    CopyPackaged();
    SetStep(Step::Versions);

    if (IUpdater* l = listener()) l->OnMessage("Checking version information...");
    // No content server, or no network: play offline on what is on the device.
    if (baseURL.empty() || engine::Application::internetReachability == engine::NetworkReachability::NotReachable) {
        LogCtrl::EngineLog("Updater: offline, using the local content");
        EndOffline();
        co_return;
    }
    const std::string url = DownloadUrl(kServerList);
    const fs::path tmp = fs::path(savePath) / (std::string(kServerList) + ".tmp");
    std::optional<BundleVersionList> list;
    // Each turn downloads the list to the temporary file, checks it and parses it. Any failure
    // removes the file and raises onFailTime; counting from zero, the third failed turn ends
    // offline.
    while (!list) {
        auto request = Fetch(url, tmp);
        while (!request->isDone()) co_await engine::NextFrame{};
        std::string error;
        std::string text;
        if (request->result() != engine::WebRequest::Result::Success) {
            error = request->error();
        } else {
            text = BundleFiles::ReadText(tmp).value_or("");
            // The signature is checked before parsing, so with a key set an unverified text never
            // reaches Parse. A signature that cannot be fetched counts as a failed turn, just like
            // one that does not verify.
            if (!publicKey.empty()) {
                auto sig = Fetch(url + ".sig", {});
                while (!sig->isDone()) co_await engine::NextFrame{};
                if (sig->result() != engine::WebRequest::Result::Success)
                    error = "no signature (" + sig->error() + ")";
                else if (!BundleFiles::VerifySignature(text, sig->text(), publicKey))
                    error = "the signature does not verify";
            }
            if (error.empty()) {
                list = BundleVersionList::Parse(text, url);
                if (!list) error = "not a version list";
            }
        }
        // Leaves the temporary file in place on success, because Finish later renames it to
        // "vercdn".
        if (list) break;
        LogCtrl::EngineLog("URL=" + url + ",path = " + tmp.string() + ",error=" + error);
        RemoveFile(tmp);
        ++onFailTime;
        LogCtrl::EngineError("URL=" + url + ",_onFailTime = " + std::to_string(onFailTime));
        if (onFailTime >= kMaxVersionFailures) {
            EndOffline();
            co_return;
        }
    }
    onFailTime = 0;
    LogCtrl::EngineLog("url=" + url + " ver=" + std::to_string(list->version));
    // Takes the higher of the applied server list and the packaged list. With "vercdn" at 7 and
    // "ver" at 9, a server list of 8 is refused and the game goes offline, while 9 is accepted.
    int localVersion = 0;
    for (const char* name : {kServerList, kPackagedList})
        if (auto have = BundleVersionList::Load(fs::path(savePath) / name))
            localVersion = std::max(localVersion, have->version);
    if (list->version < localVersion) {
        LogCtrl::EngineWarning("Updater: the server list " + std::to_string(list->version) +
                               " is older than the local " + std::to_string(localVersion));
        EndOffline();
        co_return;
    }
    server_ = *list;
    // LoadAssetBundleByPackId reads an empty versions as "no list accepted yet", so this is set
    // only after the version check has passed.
    versions = server_.files;
    BundleDownloader* queue = downlloader.Get();
    if (queue) {
        // Pack 0 is the base content. Files of other packs wait until LoadAssetBundleByPackId asks
        // for their id.
        for (const BundleFile& f : server_.files)
            if (f.pack == 0 && !IsCurrent(f)) Queue(f);
    }
    SetStep(Step::Prepared);

    if (IUpdater* l = listener()) l->OnMessage("Checking version information...");
    if (queue && queue->size() > 0) {
        // Set before the queue starts, because OnQueueFinished uses it to know that a base update
        // is waiting to be closed.
        updating_ = true;
        SetStep(Step::Downlload);
        queue->StartDownload();
    } else {
        Finish(true);
    }
}

void Updater::Queue(const BundleFile& file) {
    // The caller must already have checked that the queue exists. Only base files are counted, and
    // Finish uses the count to decide whether to announce and save an update.
    if (file.pack == 0) ++baseDownloads_;
    downlloader->Add({DownloadUrl(file.name), fs::path(savePath) / file.name, file});
}

void Updater::OnFileFinished(const BundleFile& file, bool ok) {
    if (ok) {
        // Saved after each file rather than once at the end, so an interrupted run keeps what has
        // arrived and the next one fetches only the rest.
        record_.Put(file);
        record_.Save(fs::path(savePath) / kLocalRecord);
    } else if (file.pack == 0) {
        ++baseFailures_;
    }
    // Several jobs can name the same file, for instance when one pack is requested twice, so the
    // search does not stop at the first match.
    for (PackJob& job : packJobs_)
        if (!ok && std::find(job.files.begin(), job.files.end(), file.name) != job.files.end()) job.failed = true;
}

void Updater::OnProgress(std::uint64_t downloaded, std::uint64_t total) {
    IUpdater* l = listener();
    // A zero total would make the fraction below a division by zero. Otherwise 3 MB of 4 MB is
    // reported as 0.75.
    if (!l || total == 0) return;
    l->OnMessage(BundleFiles::DisplaySize(downloaded) + "/" + BundleFiles::DisplaySize(total) +
                 " Downlloading resources...");
    l->OnProgress(static_cast<float>(static_cast<double>(downloaded) / static_cast<double>(total)));
}

void Updater::OnQueueFinished() {
    // The base update is closed before the packs that shared the queue, so comFun runs ahead of
    // their callbacks. Clearing the flag first keeps a later pack-only run from calling Finish
    // again.
    if (updating_) {
        updating_ = false;
        Finish(true);
    }
    // The jobs are moved out before any callback runs. A callback may request another pack, which
    // then joins a fresh packJobs_ instead of changing the vector being walked.
    std::vector<PackJob> jobs = std::move(packJobs_);
    packJobs_.clear();
    for (PackJob& job : jobs) {
        const bool ok = !job.failed;
        // Recorded before the callback, so code run from it already finds the pack marked as
        // loaded.
        if (ok) Versions::AddLoadedPackId(job.id);
        SetStep(Step::Com);
        if (job.complete) job.complete(ok);
        if (IUpdater* l = listener()) l->OnComplete(ok);
    }
}

void Updater::EndOffline() {
    // This step lasts only until Finish sets Com, so offline_ is what still tells of the failed
    // check afterwards.
    SetStep(Step::VersionFail);
    offline_ = true;
    Finish(false);  // also drops the temporary server list
}

void Updater::Finish(bool success) {
    LogCtrl::EngineLog(std::string("++++++++++OnComplete++++++++++++++++++") + LogCtrl::BoolText(success));
    const fs::path dir = savePath;
    const fs::path tmp = dir / (std::string(kServerList) + ".tmp");
    // Only failed queue downloads are counted, so an offline end with no such failure also marks
    // pack 0 as loaded and play continues on local content.
    const bool whole = baseFailures_ == 0;
    // The base content counts as loaded only when none of its files failed.
    if (whole) Versions::AddLoadedPackId(0);
    IUpdater* l = listener();
    if (success && baseDownloads_ > 0) {
        if (l) l->OnMessage("Update local version information");
        record_.Save(dir / kLocalRecord);
    }
    std::error_code ec;
    // The new list replaces "vercdn" only when no base file failed. Otherwise the previous one
    // stays, so "vercdn" keeps meaning a list that was fully applied.
    if (success && whole)
        fs::rename(tmp, dir / kServerList, ec);
    else
        RemoveFile(tmp);
    if (l) {
        l->OnProgress(1.0f);
        l->OnMessage("Update completed");
    }
    // Versions are read back from disk after the rename, so they show what was really stored. With
    // "vercdn" at 8 and "ver" at 6, curVer is 8; without a usable "vercdn" it is 6.
    const int serverVersion = BundleVersionList::Load(dir / kServerList).value_or(BundleVersionList{}).version;
    const int localVersion = BundleVersionList::Load(dir / kPackagedList).value_or(BundleVersionList{}).version;
    curVer = serverVersion > 0 ? serverVersion : localVersion;
    if (l && (serverVersion > 0 || localVersion >= 1)) l->OnVersion(curVer);
    SetStep(Step::Com);
    // Moved out and cleared before the call, so it runs once and may itself call OnBegin without
    // the new callback being wiped.
    Completion done = std::move(comFun);
    comFun = nullptr;
    if (done) done(true);
    // Looked up again because the callback may have changed or removed the listener.
    if (IUpdater* after = listener()) after->OnComplete(true);
}

void Updater::LoadAssetBundleByPackId(int id, Completion complete) {
    BundleDownloader* queue = downlloader.Get();
    if (versions.empty() || !queue) {
        SetStep(Step::Com);
        if (complete) complete(false);
        return;
    }
    PackJob job{id, std::move(complete), {}, false};
    std::uint64_t size = 0;
    for (const BundleFile& f : server_.files) {
        if (f.pack != id || IsCurrent(f)) continue;
        job.files.push_back(f.name);
        size += static_cast<std::uint64_t>(f.size);
    }
    // With files to fetch, the pack stops counting as loaded until OnQueueFinished records it
    // again, for example after a new server list changed one of its files.
    if (!job.files.empty()) Versions::RemoveLoadedPackId(id);
    LogCtrl::EngineLog("downlload count=" + std::to_string(job.files.size()) + " size=" + std::to_string(size));
    // Nothing is stale, so the pack is confirmed and both the callback and the listener are told
    // before this method returns.
    if (size == 0 && job.files.empty()) {
        SetStep(Step::Com);
        Versions::AddLoadedPackId(id);
        if (job.complete) job.complete(true);
        if (IUpdater* l = listener()) l->OnComplete(true);
        return;
    }
    // Uses the names gathered above instead of asking IsCurrent again, which would hash the files
    // a second time.
    for (const BundleFile& f : server_.files)
        if (f.pack == id && std::find(job.files.begin(), job.files.end(), f.name) != job.files.end()) Queue(f);
    // Stored before the queue starts, so that OnFileFinished can mark the job and OnQueueFinished
    // can settle it.
    packJobs_.push_back(std::move(job));
    SetStep(Step::Downlload);
    queue->StartDownload();
}

void Updater::OnReachablityChanged(engine::NetworkReachability reachability) {
    LogCtrl::EngineLog("OnReachablityChanged " + std::to_string(static_cast<int>(reachability)) +
                       " curStep=" + std::to_string(static_cast<int>(step_)));
    reachabilityChanged_ = true;
    // In other steps the queue is left alone; list requests have their own retry loop in Checking.
    if (step_ != Step::Downlload) return;
    BundleDownloader* queue = downlloader.Get();
    if (!queue) return;
    if (reachability != engine::NetworkReachability::NotReachable) {
        LogCtrl::EngineLog("restart downlload ");
        queue->Restart();
    } else {
        LogCtrl::EngineLog("stop downlload ");
        queue->Stop();
    }
}

}  // namespace game
