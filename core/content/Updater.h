#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/content/BundleVersionList.h"
#include "core/content/NetworkMonitor.h"
#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

class BundleDownloader;

/// A view of the updater's progress (the update screen, the pack-download
/// component). Implemented by components.
class IUpdater {
public:
    virtual ~IUpdater() = default;
    virtual void OnStart() = 0;
    virtual void OnMessage(const std::string& msg) = 0;
    /// 0..1.
    virtual void OnProgress(float progress) = 0;
    virtual void OnVersion(int ver) = 0;
    virtual void OnClear() = 0;
    virtual void OnComplete(bool ret) = 0;
};

/// The content updater on the start-up object: copies the packaged content
/// into the local "DLC" folder, checks the content server's version list,
/// downloads the changed base files, and later downloads packs by id. Needs
/// a BundleDownloader and a NetworkMonitor on the same object (added when
/// missing). Formats in docs/bundles.md. Scene type name "Updater".
class Updater : public engine::MonoBehaviour, public INetworkMonitorListener {
public:
    enum class Step {
        Wait = 0,
        Copy = 1,
        Coping = 2,
        Versions = 3,
        VersionFail = 4,
        Prepared = 5,
        Downlload = 6,
        Com = 7
    };
    using Completion = std::function<void(bool)>;

    static constexpr int kMaxVersionFailures = 3;
    static constexpr const char* kServerList = "vercdn";
    static constexpr const char* kPackagedList = "ver";
    static constexpr const char* kLocalRecord = "res";
    /// Size cap and time-out of a version list or its signature.
    static constexpr std::uint64_t kMaxListBytes = 4ull * 1024 * 1024;
    static constexpr int kListTimeoutSeconds = 30;

    static void Register();
    /// The platform folder of the content server: "iOS" on iPhone, else "Android".
    static std::string PlatformFolder();

    std::string baseURL;
    engine::Ref<BundleDownloader> downlloader;
    engine::Ref<NetworkMonitor> monitor;
    std::string platform;
    std::string savePath;
    /// The files of the last accepted server list (empty until one was).
    std::vector<BundleFile> versions;
    Completion comFun;
    std::string addDir;
    int onFailTime = 0;
    int curVer = 0;
    /// PEM Ed25519 public key; when set, "vercdn" must come with a valid
    /// "vercdn.sig" or it is refused like an unreachable list.
    std::string publicKey;
    bool development = false;

    /// Starts the update from `url` (content server + resource folder, ending
    /// in "/"); `comFun` is called once, with true, when it ends.
    void OnBegin(const std::string& url, const std::string& addDir, Completion comFun);
    /// Downloads the files of pack `id` that are missing or changed; `complete`
    /// gets true once all of them arrived checked (the pack is then recorded),
    /// false without a server list or when a file failed.
    void LoadAssetBundleByPackId(int id, Completion complete);

    Step step() const { return step_; }
    /// True when the server list could not be had and the local content is used.
    bool IsOffline() const { return offline_; }
    float DownlloadSpeed() const;
    bool IsDownlloading() const;
    void ClearDownlloader();

    IUpdater* listener() const;
    void SetListener(IUpdater* value);

    void OnReachablityChanged(engine::NetworkReachability reachability) override;

private:
    struct PackJob {
        int id = 0;
        Completion complete;
        std::vector<std::string> files;
        bool failed = false;
    };

    engine::Routine Checking();
    void CopyPackaged();
    bool IsCurrent(const BundleFile& file) const;
    std::string DownloadUrl(const std::string& name) const;
    void Queue(const BundleFile& file);
    void OnFileFinished(const BundleFile& file, bool ok);
    void OnProgress(std::uint64_t downloaded, std::uint64_t total);
    void OnQueueFinished();
    /// The version check failed: the game goes on with the local content.
    void EndOffline();
    void Finish(bool success);
    void SetStep(Step step) { step_ = step; }

    Step step_ = Step::Wait;
    bool offline_ = false;
    bool reachabilityChanged_ = false;
    bool updating_ = false;
    int baseFailures_ = 0;
    int baseDownloads_ = 0;
    BundleVersionList record_;
    BundleVersionList server_;
    std::vector<PackJob> packJobs_;
    engine::Ref<engine::Component> listener_;
};

}  // namespace game
