/*
 * Downloads queued files a few at a time and puts each in place once its size and digest match.
 * Add fills the pending queue, Pump moves items into the active list through Launch, and OnDone
 * takes them out again, either finished, failed or requeued, and calls Pump for the next. When
 * both lists are empty, Pump reports the end. A serial number ties each completion to its attempt,
 * so completions of aborted transfers find no match and only clean up. Update just measures speed
 * and reports progress.
 */
#include "core/content/BundleDownloader.h"

#include <algorithm>
#include <system_error>

#include "core/content/BundleFiles.h"
#include "core/log/LogCtrl.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"

namespace game {
namespace {

// The error is dropped on purpose: the file may never have been created or may already be gone.
void RemoveFile(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

// Each attempt writes its own temporary file, so a late aborted transfer can
// never clobber the file of the attempt that replaced it.
std::filesystem::path TempFile(const BundleDownload& d, std::uint64_t serial) {
    // Serial 7 of "a.bundle" gives "a.bundle.7.tmp". It lies in the target's own folder, so the
    // final rename does not have to cross file systems.
    return d.savePath.string() + "." + std::to_string(serial) + ".tmp";
}

}  // namespace

void BundleDownloader::Register() {
    engine::ComponentRegistry::Register<BundleDownloader>("BundleDownloader");
}

// Only queues the file and raises the total. It starts nothing by itself; the item waits for the
// next Pump, from StartDownload or from a transfer that ends.
void BundleDownloader::Add(BundleDownload download) {
    total_ += static_cast<std::uint64_t>(download.file.size);
    pending_.push_back({std::move(download), 0, 0, nullptr});
}

// The speed sample restarts here so that a pause does not count as download time. With nothing
// queued, Pump calls onFinished before this returns.
void BundleDownloader::StartDownload() {
    running_ = true;
    stopped_ = false;
    sampleTime_ = engine::Time::unscaledTime();
    sampleBytes_ = downloadedBytes();
    Pump();
}

// Walking the active list backwards while pushing to the front keeps the order: active A, B and
// pending C become A, B, C. Requests are dropped, so these files start from zero on the next
// launch, but their attempt counts stay.
void BundleDownloader::Stop() {
    stopped_ = true;
    running_ = false;
    // Put the transfers back at the front in their order; their late
    // completions find no active entry and only delete their files.
    for (auto it = active_.rbegin(); it != active_.rend(); ++it) {
        it->request->Abort();
        it->request.reset();
        pending_.push_front(std::move(*it));
    }
    active_.clear();
    speed_ = 0.0f;
}

void BundleDownloader::Restart() {
    StartDownload();
}

// Resets the counts but leaves nextSerial_ alone: if serials started again at 1, a late completion
// from before the call could match a new transfer. Callbacks and limits also stay as set.
void BundleDownloader::Clear() {
    for (Item& item : active_) item.request->Abort();
    active_.clear();
    pending_.clear();
    total_ = doneBytes_ = sampleBytes_ = 0;
    finished_ = failed_ = 0;
    running_ = stopped_ = false;
    speed_ = 0.0f;
}

// Finished files count with their listed size, running ones with what has arrived so far. Failed
// files add nothing, so the sum can end below size().
std::uint64_t BundleDownloader::downloadedBytes() const {
    std::uint64_t bytes = doneBytes_;
    for (const Item& item : active_)
        if (item.request) bytes += item.request->downloadedBytes();
    return bytes;
}

// Fills the free slots; Launch adds to active_, which is what ends the loop. Outside a run it does
// nothing, so a completion after Stop starts no new file.
void BundleDownloader::Pump() {
    while (running_ && static_cast<int>(active_.size()) < maxParallel && !pending_.empty()) {
        Item item = std::move(pending_.front());
        pending_.pop_front();
        Launch(std::move(item));
    }
    if (running_ && active_.empty() && pending_.empty()) {
        // Cleared before the callback, so onFinished can add files and call StartDownload again.
        running_ = false;
        if (onFinished) onFinished();
    }
}

void BundleDownloader::Launch(Item item) {
    // A new serial for every attempt, retries included, gives each its own temporary file and its
    // own match in OnDone.
    item.serial = nextSerial_++;
    ++item.attempts;
    const std::filesystem::path tmp = TempFile(item.download, item.serial);
    std::error_code ec;
    std::filesystem::create_directories(item.download.savePath.parent_path(), ec);
    item.request = engine::WebRequest::Get(item.download.url);
    item.request->SetDownloadFile(tmp.string(), false);
    // Caps the transfer at the listed size, so an oversized answer is cut off instead of filling
    // the disk.
    item.request->SetMaxBytes(static_cast<std::uint64_t>(item.download.file.size));
    // The component may be destroyed before the request ends. The callback then gets null from the
    // reference and just deletes the temporary file.
    const engine::Ref<BundleDownloader> self(this);
    const std::uint64_t serial = item.serial;
    // A second shared pointer is needed because `item` is moved into active_ before Send. It goes
    // in first so that OnDone can find it however early the completion comes.
    auto request = item.request;
    active_.push_back(std::move(item));
    request->Send([self, serial, tmp](engine::WebRequest&) {
        if (BundleDownloader* owner = self.Get())
            owner->OnDone(serial, tmp);
        else
            RemoveFile(tmp);
    });
}

// The size is compared first because it is cheap; only a file of the right length is read through
// for its digest. Each refusal is logged here, while deleting the file is left to OnDone.
bool BundleDownloader::Check(const Item& item, const std::filesystem::path& tmp) const {
    const BundleFile& f = item.download.file;
    std::error_code ec;
    const auto size = std::filesystem::file_size(tmp, ec);
    if (ec || static_cast<std::int64_t>(size) != f.size) {
        LogCtrl::EngineError("download refused: " + engine::Debug::Clip(item.download.url) + " has " +
                             (ec ? std::string("no file") : std::to_string(size) + " bytes") + ", expected " +
                             std::to_string(f.size));
        return false;
    }
    if (BundleFiles::Sha256File(tmp).value_or("") != f.sha256) {
        LogCtrl::EngineError("download refused: " + engine::Debug::Clip(item.download.url) +
                             " does not match its digest");
        return false;
    }
    return true;
}

// Ends one attempt. Too many bytes, a wrong size or a wrong digest fail the file at once, while a
// transfer failure is retried. With maxAttempts 3, failures one and two requeue the file and the
// third counts as failed.
void BundleDownloader::OnDone(std::uint64_t serial, const std::filesystem::path& tmp) {
    auto it = std::find_if(active_.begin(), active_.end(), [serial](const Item& i) { return i.serial == serial; });
    if (it == active_.end()) {  // stopped or cleared meanwhile
        RemoveFile(tmp);
        return;
    }
    // Taken out of the list before anything else, which frees the slot for Pump and keeps the item
    // valid whatever the callback does to the lists.
    Item item = std::move(*it);
    active_.erase(it);
    const engine::WebRequest& request = *item.request;
    bool ok = false;
    // Tested ahead of the result so that hitting the cap never falls into the retry branch.
    if (request.exceededMaxBytes()) {
        // Longer than listed: a wrong size, failed at once like a wrong digest.
        LogCtrl::EngineError("download refused: " + engine::Debug::Clip(item.download.url) +
                             " is longer than its listed " + std::to_string(item.download.file.size) + " bytes");
    } else if (request.result() == engine::WebRequest::Result::Success) {
        ok = Check(item, tmp);
        if (ok) {
            std::error_code ec;
            std::filesystem::rename(tmp, item.download.savePath, ec);
            if (ec) {
                LogCtrl::EngineError("download: cannot replace " + item.download.savePath.string() + " (" +
                                     ec.message() + ")");
                ok = false;
            }
        }
    } else {
        RemoveFile(tmp);
        LogCtrl::EngineWarning("download failed: " + engine::Debug::Clip(item.download.url) + " (" + request.error() +
                               "), attempt " + std::to_string(item.attempts) + " of " + std::to_string(maxAttempts));
        if (item.attempts < maxAttempts) {
            item.request.reset();
            // Goes to the back, so other waiting files get their turn first. onFileFinished is not
            // called, as the outcome is still open.
            pending_.push_back(std::move(item));
            Pump();
            return;
        }
    }
    if (!ok) RemoveFile(tmp);
    if (ok) {
        ++finished_;
        // The item has left active_, so its bytes move from the running part of downloadedBytes to
        // the finished part.
        doneBytes_ += static_cast<std::uint64_t>(item.download.file.size);
    } else {
        ++failed_;
    }
    // Called before Pump, so the last file is reported ahead of onFinished, and a Stop made in the
    // callback prevents further launches.
    if (onFileFinished) onFileFinished(item.download, ok);
    Pump();
}

void BundleDownloader::Update() {
    // Files that are queued but not yet started also count as downloading, so progress is reported
    // for them too. Once both lists are empty the calls cease and onFinished marks the end.
    if (!IsDownloading() || stopped_) return;
    const float now = engine::Time::unscaledTime();
    // Averages over at least one second: 300000 new bytes in 1.5 seconds give 200000 bytes per
    // second.
    if (now - sampleTime_ >= 1.0f) {
        const std::uint64_t bytes = downloadedBytes();
        // A retried file starts again from zero, so the count may go down.
        speed_ = bytes > sampleBytes_ ? static_cast<float>(bytes - sampleBytes_) / (now - sampleTime_) : 0.0f;
        sampleBytes_ = bytes;
        sampleTime_ = now;
    }
    if (onProgress) onProgress(downloadedBytes(), total_);
}

// Aborts what is still running, so no transfer goes on for a component that is gone.
void BundleDownloader::OnDestroy() {
    Clear();
}

}  // namespace game
