/*
 * Runs HTTP and file transfers through libcurl on a small pool of threads and returns the results
 * on the main thread. `Send` queues a request, a worker takes it and calls `Perform`, and the
 * ended request waits in `done` until `DeliverCompleted` marks it done and runs its callback. The
 * worker's mutex guards the queues, the running list and the stop flag; byte counts and the abort
 * flag are atomics, so they can cross threads while a transfer runs. `SendAndWait` bypasses the
 * queue and calls `Perform` on the caller's thread. A request can be sent once.
 */
#include "engine/WebRequest.h"

// libcurl (and the TLS, compression and directory libraries it brings) is
// opened with the first request, so a player that never goes online neither
// loads nor initialises it.

#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <limits>
#include <thread>

#include <curl/curl.h>

#include "engine/Log.h"
#include "engine/Player.h"

namespace engine {

WebLimits WebRequest::defaultLimits;

namespace {

// The libcurl calls the transfers make, looked up in the library once.
struct CurlApi {
    CURLcode (*globalInit)(long) = nullptr;
    void (*globalCleanup)() = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;

    /// Opens the library; false (logged) when it or one of the calls is missing.
    bool Load() {
        void* library = nullptr;
        for (const char* name : {"libcurl.so.4", "libcurl.so"})
            if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (!library) {
            Debug::LogError("WebRequest: libcurl cannot be opened: " + std::string(dlerror()));
            return false;
        }
        bool complete = true;
        // Notes a missing symbol and goes on, so one check after the last bind covers them all.
        const auto bind = [&](auto& fn, const char* symbol) {
            void* found = dlsym(library, symbol);
            if (!found) complete = false;
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(found);
        };
        bind(globalInit, "curl_global_init");
        bind(globalCleanup, "curl_global_cleanup");
        bind(easyInit, "curl_easy_init");
        bind(easySetopt, "curl_easy_setopt");
        bind(easyPerform, "curl_easy_perform");
        bind(easyGetinfo, "curl_easy_getinfo");
        bind(easyCleanup, "curl_easy_cleanup");
        bind(easyStrerror, "curl_easy_strerror");
        bind(slistAppend, "curl_slist_append");
        bind(slistFreeAll, "curl_slist_free_all");
        if (!complete) {
            Debug::LogError("WebRequest: the libcurl found lacks a call it needs");
            *this = CurlApi{};
            return false;
        }
        // Kept open for the rest of the run.
        return globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    }
};

}  // namespace

// A few worker threads perform transfers; finished requests wait in `done`
// until the main thread's frame hands them over.
struct WebWorker {
    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable finished;
    std::deque<std::shared_ptr<WebRequest>> queue;
    std::deque<std::shared_ptr<WebRequest>> done;
    // Plain pointers: the worker holds a shared pointer to its request for as long as it is listed
    // here.
    std::vector<WebRequest*> running;  // in a transfer on some worker
    std::vector<std::thread> threads;
    std::atomic<int> pending{0};
    bool stopping = false;
    CurlApi curl;
    bool curlReady = false;  // every transfer fails while false

    static constexpr int kThreads = 4;

    WebWorker() {
        // Done before the threads start: libcurl's global set-up should not run while other
        // threads use the library, and workers read `curlReady` without a lock.
        curlReady = curl.Load();
        for (int i = 0; i < kThreads; ++i) threads.emplace_back([this] { Run(); });
        Player::AddHook(Player::Phase::EarlyUpdate, [] { WebRequest::DeliverCompleted(); });
    }

    ~WebWorker() {
        {
            // Set under the lock, so a worker cannot test the flag and then fall asleep past the
            // wake-up.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // Called with the mutex free, since it locks the mutex itself.
        WebRequest::AbortAll();
        work.notify_all();
        for (auto& t : threads) t.join();
        // Undelivered callbacks never run; dropping them frees what they hold
        // (a callback may hold its own request).
        for (auto& r : queue) r->onDone_ = nullptr;
        for (auto& r : done) r->onDone_ = nullptr;
        if (curlReady) curl.globalCleanup();
    }

    void Run() {
        for (;;) {
            std::shared_ptr<WebRequest> request;
            {
                std::unique_lock lock(mutex);
                work.wait(lock, [this] { return stopping || !queue.empty(); });
                // A stop does not empty the queue: workers still take what is left in it before
                // they leave.
                if (stopping && queue.empty()) return;
                request = std::move(queue.front());
                queue.pop_front();
                running.push_back(request.get());
            }
            request->Perform();
            {
                std::lock_guard lock(mutex);
                // Erased before the move below, which empties `request`. Both happen under one
                // lock, so any thread that locks sees the request in one list or the other.
                std::erase(running, request.get());
                done.push_back(std::move(request));
            }
            finished.notify_all();
        }
    }

    /// Started by the first request.
    static WebWorker& Get() {
        static WebWorker worker;
        // Raised only after the constructor has finished, so `Running` neither starts a worker by
        // itself nor leads another thread into a half-built one.
        started.store(true, std::memory_order_release);
        return worker;
    }
    /// Null until the first request started it.
    static WebWorker* Running() { return started.load(std::memory_order_acquire) ? &Get() : nullptr; }

private:
    static inline std::atomic<bool> started{false};
};

namespace {

// Ties the libcurl callbacks to one request's fields; it lives on the stack of `Perform`, which
// outlasts the transfer.
struct Transfer {
    WebRequest* request;
    std::vector<std::uint8_t>* body;
    std::FILE* file;
    std::map<std::string, std::string>* headers;
    std::atomic<std::uint64_t>* downloaded;
    std::atomic<std::uint64_t>* expected;
    std::atomic<bool>* abort;
    std::uint64_t maxBytes;
    bool writeFailed = false;
    bool overCap = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Subtracting keeps the test from overflowing, as the count never exceeds the cap. With a cap
    // of 100 and 90 received, 10 more bytes pass and 11 are refused whole.
    if (n > t->maxBytes - *t->downloaded) {
        t->overCap = true;
        // A return other than `n` makes libcurl end the transfer with a write error; `overCap` and
        // `writeFailed` keep the real cause for `Perform`.
        return 0;
    }
    if (t->file) {
        if (std::fwrite(data, 1, n, t->file) != n) {
            t->writeFailed = true;
            return 0;
        }
    } else {
        t->body->insert(t->body->end(), data, data + n);
    }
    *t->downloaded += n;
    return n;
}

// Receives one header line per call: "Content-Type: text/html" is stored as "content-type" with
// "text/html". A repeated name keeps its last value, and a line without a colon stores nothing.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) t->headers->clear();  // a new response (redirects)
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string value = line.substr(colon + 1);
        const auto first = value.find_first_not_of(" \t");
        const auto last = value.find_last_not_of(" \t\r\n");
        value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
        (*t->headers)[name] = value;
    }
    return n;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (dltotal > 0) *t->expected = static_cast<std::uint64_t>(dltotal);
    // A nonzero return makes libcurl end the transfer, so an abort takes effect at the next
    // progress call.
    return *t->abort ? 1 : 0;
}

}  // namespace

WebRequest::WebRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>("GET", std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::Head(std::string url) {
    return std::make_shared<WebRequest>("HEAD", std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto r = std::make_shared<WebRequest>("POST", std::move(url));
    r->requestBody_ = std::move(body);
    r->SetRequestHeader("Content-Type", contentType);
    return r;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    // Adds a line and replaces none: a second call with the same name passes both to libcurl. Call
    // it before sending, as `Perform` may read the list on another thread.
    requestHeaders_.push_back(name + ": " + value);
}

void WebRequest::SetDownloadFile(std::string path, bool append) {
    downloadPath_ = std::move(path);
    downloadAppend_ = append;
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto it = responseHeaders_.find(lower);
    return it == responseHeaders_.end() ? std::string() : it->second;
}

float WebRequest::downloadProgress() const {
    // A request that is done reads 1 even if it failed. Before that, an unknown total reads 0 and
    // 50 of 200 bytes read 0.25; the clamp covers a body longer than the expected size.
    if (done_) return 1.0f;
    const auto total = expected_.load();
    return total == 0 ? 0.0f : std::min(1.0f, static_cast<float>(downloaded_.load()) / static_cast<float>(total));
}

void WebRequest::Send(Completed onDone) {
    if (sent_) {
        Debug::LogError("WebRequest: '" + Debug::Clip(url_) + "' was already sent");
        return;
    }
    sent_ = true;
    onDone_ = std::move(onDone);
    WebWorker& worker = WebWorker::Get();
    // Counted before it is queued, so a quick delivery cannot take the count below zero.
    ++worker.pending;
    {
        std::lock_guard lock(worker.mutex);
        // The queue shares ownership, so the caller may drop its pointer. This needs a request
        // already held by a `shared_ptr`, as the factory functions return.
        worker.queue.push_back(shared_from_this());
    }
    worker.work.notify_one();
}

void WebRequest::SendAndWait() {
    if (sent_) {
        Debug::LogError("WebRequest: '" + Debug::Clip(url_) + "' was already sent");
        return;
    }
    sent_ = true;
    // No queue, pending count or callback is involved; `done_` is set right after because no frame
    // will do it.
    Perform();
    done_ = true;
}

void WebRequest::Abort() {
    // Only a flag: a queued request still passes through a worker and is delivered as Aborted.
    abort_ = true;
}

void WebRequest::AbortAll() {
    WebWorker* running = WebWorker::Running();
    if (!running) return;
    WebWorker& worker = *running;
    std::lock_guard lock(worker.mutex);
    for (auto& r : worker.queue) r->abort_ = true;
    for (WebRequest* r : worker.running) r->abort_ = true;
}

void WebRequest::Perform() {
    const WebWorker& worker = WebWorker::Get();
    const CurlApi& api = worker.curl;
    CURL* curl = worker.curlReady ? api.easyInit() : nullptr;
    if (!curl) {
        result_ = Result::ConnectionError;
        error_ = "curl could not start";
        return;
    }
    std::FILE* file = nullptr;
    if (!downloadPath_.empty()) {
        // Opened before connecting, so without `append` an existing file is emptied even if the
        // transfer then fails.
        file = std::fopen(downloadPath_.c_str(), downloadAppend_ ? "ab" : "wb");
        if (!file) {
            api.easyCleanup(curl);
            result_ = Result::DataProcessingError;
            error_ = "cannot write " + downloadPath_;
            return;
        }
    }
    constexpr std::uint64_t kNoCap = std::numeric_limits<std::uint64_t>::max();
    // The request's own limit wins; without one, a file is unlimited and memory gets the default.
    // A limit of 0 is enforced by `OnBody` alone, because libcurl takes 0 as no limit.
    const std::uint64_t cap = maxBytes_ ? *maxBytes_ : (file ? kNoCap : memoryCap_);
    Transfer t{this, &body_, file, &responseHeaders_, &downloaded_, &expected_, &abort_, cap};
    curl_slist* headers = nullptr;
    for (const std::string& h : requestHeaders_) headers = api.slistAppend(headers, h.c_str());

    api.easySetopt(curl, CURLOPT_URL, url_.c_str());
    // Keeps libcurl from using signals for time-outs, which are process-wide and unfit for several
    // threads.
    api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.easySetopt(curl, CURLOPT_MAXREDIRS, 5L);
    api.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    api.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.easySetopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    api.easySetopt(curl, CURLOPT_WRITEDATA, &t);
    api.easySetopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    api.easySetopt(curl, CURLOPT_HEADERDATA, &t);
    api.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    api.easySetopt(curl, CURLOPT_XFERINFODATA, &t);
    api.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    // At least 1, as libcurl takes 0 as no time-out.
    api.easySetopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, timeoutMs_)));
    if (lowSpeedBytes_ > 0 && lowSpeedSeconds_ > 0) {
        api.easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytes_);
        api.easySetopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(lowSpeedSeconds_));
    }
    // A declared length over the cap is refused before the body; the write
    // callback cuts off a body that turns out longer.
    if (cap > 0 && cap < static_cast<std::uint64_t>(std::numeric_limits<curl_off_t>::max()))
        api.easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
    if (headers) api.easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    if (!caFile_.empty()) api.easySetopt(curl, CURLOPT_CAINFO, caFile_.c_str());
    if (method_ == "HEAD") api.easySetopt(curl, CURLOPT_NOBODY, 1L);
    if (method_ == "POST") {
        api.easySetopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy this body, so `requestBody_` must not change during the transfer;
        // the explicit size lets it hold zero bytes.
        api.easySetopt(curl, CURLOPT_POSTFIELDS, requestBody_.data());
        api.easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
    }

    const CURLcode code = api.easyPerform(curl);
    api.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &responseCode_);
    // The order matters: an abort or a stop by `OnBody` also gives an error code, so these causes
    // are tested before the general one. An HTTP error such as 404 still arrives as CURLE_OK,
    // hence the separate status test.
    if (abort_) {
        result_ = Result::Aborted;
        error_ = "Request aborted";
    } else if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        result_ = Result::DataProcessingError;
        exceededMaxBytes_ = true;
        error_ = "the reply is longer than the " + std::to_string(cap) + " bytes allowed";
    } else if (t.writeFailed) {
        result_ = Result::DataProcessingError;
        error_ = "cannot write " + downloadPath_;
    } else if (code != CURLE_OK) {
        result_ = Result::ConnectionError;
        error_ = api.easyStrerror(code);
    } else if (responseCode_ >= 400) {
        result_ = Result::ProtocolError;
        error_ = "HTTP/1.1 " + std::to_string(responseCode_);
    } else {
        result_ = Result::Success;
    }
    if (file) std::fclose(file);
    api.slistFreeAll(headers);
    api.easyCleanup(curl);
}

void WebRequest::DeliverCompleted() {
    WebWorker* running = WebWorker::Running();
    if (!running) return;
    WebWorker& worker = *running;
    std::deque<std::shared_ptr<WebRequest>> batch;
    {
        std::lock_guard lock(worker.mutex);
        // Taken out in one go so that callbacks run unlocked and may call `Send`; what ends
        // meanwhile waits for the next call.
        batch.swap(worker.done);
    }
    for (auto& request : batch) {
        --worker.pending;
        request->done_ = true;
        if (!request->onDone_) continue;
        // Moved out so the callback dies with this iteration; one that holds its own request would
        // otherwise keep it alive forever.
        Completed callback = std::move(request->onDone_);
        try {
            callback(*request);
        } catch (const std::exception& e) {
            Debug::LogException("WebRequest callback for '" + Debug::Clip(request->url_) + "' failed: " + e.what());
        }
    }
}

bool WebRequest::WaitForAnyCompletion(std::chrono::milliseconds timeout) {
    WebWorker* running = WebWorker::Running();
    if (!running) return false;  // nothing was ever sent
    WebWorker& worker = *running;
    std::unique_lock lock(worker.mutex);
    // The predicate catches results already waiting and ignores false wake-ups. False means the
    // time ran out; nothing is taken from `done`.
    return worker.finished.wait_for(lock, timeout, [&] { return !worker.done.empty(); });
}

int WebRequest::PendingCount() {
    const WebWorker* running = WebWorker::Running();
    return running ? running->pending.load() : 0;
}

}  // namespace engine
