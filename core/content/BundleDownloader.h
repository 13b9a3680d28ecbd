#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/content/BundleVersionList.h"
#include "engine/MonoBehaviour.h"

namespace engine {
class WebRequest;
}

namespace game {

/// One file to fetch: where from, where it goes, and the size and digest it
/// must have.
struct BundleDownload {
    std::string url;
    std::filesystem::path savePath;
    BundleFile file;
};

/// The updater's download queue. Fetches up to `maxParallel` files at once
/// through engine web requests into temporary files; a file replaces its
/// local copy only when its size and SHA-256 match, else it is deleted and
/// counted as failed. A transfer failure is tried again up to `maxAttempts`
/// times. Results arrive on the main thread. Scene type name "BundleDownloader".
class BundleDownloader : public engine::MonoBehaviour {
public:
    using FileFinished = std::function<void(const BundleDownload& download, bool ok)>;
    using Progress = std::function<void(std::uint64_t downloaded, std::uint64_t total)>;

    static void Register();

    int maxParallel = 3;
    int maxAttempts = 3;

    /// Called for each file once it arrived checked (true) or failed (false).
    FileFinished onFileFinished;
    /// Called each frame while downloading, with bytes so far and the total.
    Progress onProgress;
    /// Called once the queue ran empty after StartDownload (every file ended).
    std::function<void()> onFinished;

    void Add(BundleDownload download);
    /// Starts (or continues) fetching the queued files.
    void StartDownload();
    /// Aborts the transfers in progress and keeps their files queued.
    void Stop();
    /// StartDownload after Stop.
    void Restart();
    /// Aborts everything and forgets the queue and its counts.
    void Clear();

    /// True while at least one file is queued or in transfer.
    bool IsDownloading() const { return !pending_.empty() || !active_.empty(); }
    bool IsStopped() const { return stopped_; }
    /// Bytes of every file added since the last Clear.
    std::uint64_t size() const { return total_; }
    std::uint64_t downloadedBytes() const;
    /// Bytes per second over the last second of play.
    float speed() const { return speed_; }
    int finishedCount() const { return finished_; }
    int failedCount() const { return failed_; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct Item {
        BundleDownload download;
        int attempts = 0;
        std::uint64_t serial = 0;
        std::shared_ptr<engine::WebRequest> request;
    };
    void Pump();
    void Launch(Item item);
    void OnDone(std::uint64_t serial, const std::filesystem::path& tmp);
    bool Check(const Item& item, const std::filesystem::path& tmp) const;

    std::deque<Item> pending_;
    std::vector<Item> active_;
    std::uint64_t total_ = 0;
    std::uint64_t doneBytes_ = 0;
    std::uint64_t nextSerial_ = 1;
    int finished_ = 0;
    int failed_ = 0;
    bool running_ = false;
    bool stopped_ = false;
    float speed_ = 0.0f;
    float sampleTime_ = 0.0f;
    std::uint64_t sampleBytes_ = 0;
};

}  // namespace game
