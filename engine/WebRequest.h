#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Limits every request gets unless it sets its own.
struct WebLimits {
    /// Whole request, connecting included (long enough for a large bundle on a slow network).
    int timeoutMs = 600'000;
    /// A transfer slower than `lowSpeedBytes` per second for `lowSpeedSeconds` is given up.
    long lowSpeedBytes = 64;
    int lowSpeedSeconds = 30;
    /// Cap of a reply body kept in memory (a body streamed to a file has none unless set).
    std::uint64_t maxMemoryBytes = 64ull * 1024 * 1024;
    /// A PEM file of the authorities https certificates are checked against
    /// instead of the system's (empty: the system's; tests trust their own server).
    std::string caFile;
};

/// One HTTP (or file://) request, performed by libcurl on a worker thread.
/// Its result is handed over at the start of a frame on the main thread:
/// until then `isDone()` is false and nothing of the result is visible.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError, Aborted };
    using Completed = std::function<void(WebRequest&)>;

    static std::shared_ptr<WebRequest> Get(std::string url);
    /// A request for the headers only (no body).
    static std::shared_ptr<WebRequest> Head(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                            std::string contentType = "application/x-www-form-urlencoded");

    void SetRequestHeader(const std::string& name, const std::string& value);
    /// Limits of new requests; settable (the player keeps the defaults, tests shorten them).
    static WebLimits defaultLimits;

    /// Whole-request time-out in seconds (0 or less keeps the default).
    void SetTimeout(int seconds) {
        if (seconds > 0) timeoutMs_ = seconds * 1000;
    }
    /// Gives up a transfer slower than `bytesPerSecond` for `seconds`.
    void SetLowSpeedLimit(long bytesPerSecond, int seconds) {
        lowSpeedBytes_ = bytesPerSecond;
        lowSpeedSeconds_ = seconds;
    }
    /// The most body bytes this transfer may bring (unset: the default cap for
    /// a body in memory, none for a body streamed to a file). A longer reply
    /// is cut off and ends as DataProcessingError with `exceededMaxBytes()`.
    void SetMaxBytes(std::uint64_t bytes) { maxBytes_ = bytes; }
    /// Streams the body into a file instead of memory; with `append` the file
    /// is opened for appending (a resumed download sends its own Range header).
    void SetDownloadFile(std::string path, bool append);

    /// Starts the request; `onDone` runs on the main thread once it ended.
    void Send(Completed onDone = {});
    /// Performs the request on the calling thread and returns when it ended;
    /// the result is visible at once (a blocking call, no frame involved).
    void SendAndWait();
    /// Asks the transfer to stop; it then completes as Aborted.
    void Abort();
    /// Aborts every queued and running request (shutdown: no worker stays
    /// stuck in a transfer). They complete as Aborted.
    static void AbortAll();

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    Result result() const { return result_; }
    long responseCode() const { return responseCode_; }
    const std::string& error() const { return error_; }
    /// True when the reply was cut off at the size cap.
    bool exceededMaxBytes() const { return exceededMaxBytes_; }
    const std::vector<std::uint8_t>& data() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }
    /// Response headers, names in lower case.
    const std::map<std::string, std::string>& responseHeaders() const { return responseHeaders_; }
    std::string GetResponseHeader(const std::string& name) const;
    /// Bytes received so far (thread-safe; also while in progress).
    std::uint64_t downloadedBytes() const { return downloaded_; }
    /// Expected total bytes of this transfer, or 0 when unknown.
    std::uint64_t expectedBytes() const { return expected_; }
    float downloadProgress() const;

    /// Blocks until some request has a result waiting for the main thread, or
    /// `timeout` passed. For tests and tools that must wait on the network;
    /// the result still arrives through a frame.
    static bool WaitForAnyCompletion(std::chrono::milliseconds timeout);
    /// Requests started and not yet handed over.
    static int PendingCount();
    /// Hands finished results to their callbacks (the frame loop calls this).
    static void DeliverCompleted();

    WebRequest(std::string method, std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

private:
    friend struct WebWorker;
    void Perform();  // worker thread

    std::string method_;
    std::string url_;
    std::string requestBody_;
    std::vector<std::string> requestHeaders_;
    int timeoutMs_ = defaultLimits.timeoutMs;
    long lowSpeedBytes_ = defaultLimits.lowSpeedBytes;
    int lowSpeedSeconds_ = defaultLimits.lowSpeedSeconds;
    std::optional<std::uint64_t> maxBytes_;
    std::uint64_t memoryCap_ = defaultLimits.maxMemoryBytes;
    std::string caFile_ = defaultLimits.caFile;
    std::string downloadPath_;
    bool downloadAppend_ = false;
    Completed onDone_;

    // Written by the worker, read by the main thread after hand-over.
    Result result_ = Result::InProgress;
    long responseCode_ = 0;
    std::string error_;
    std::vector<std::uint8_t> body_;
    std::map<std::string, std::string> responseHeaders_;
    std::atomic<std::uint64_t> downloaded_{0};
    std::atomic<std::uint64_t> expected_{0};
    std::atomic<bool> abort_{false};
    bool exceededMaxBytes_ = false;
    bool done_ = false;
    bool sent_ = false;
};

}  // namespace engine
