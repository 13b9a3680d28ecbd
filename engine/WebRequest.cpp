#include "engine/WebRequest.h"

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

// A few worker threads perform transfers; finished requests wait in `done`
// until the main thread's frame hands them over.
struct WebWorker {
    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable finished;
    std::deque<std::shared_ptr<WebRequest>> queue;
    std::deque<std::shared_ptr<WebRequest>> done;
    std::vector<WebRequest*> running;  // in a transfer on some worker
    std::vector<std::thread> threads;
    std::atomic<int> pending{0};
    bool stopping = false;

    static constexpr int kThreads = 4;

    WebWorker() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        for (int i = 0; i < kThreads; ++i) threads.emplace_back([this] { Run(); });
        Player::AddHook(Player::Phase::EarlyUpdate, [] { WebRequest::DeliverCompleted(); });
    }

    ~WebWorker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        WebRequest::AbortAll();
        work.notify_all();
        for (auto& t : threads) t.join();
        curl_global_cleanup();
    }

    void Run() {
        for (;;) {
            std::shared_ptr<WebRequest> request;
            {
                std::unique_lock lock(mutex);
                work.wait(lock, [this] { return stopping || !queue.empty(); });
                if (stopping && queue.empty()) return;
                request = std::move(queue.front());
                queue.pop_front();
                running.push_back(request.get());
            }
            request->Perform();
            {
                std::lock_guard lock(mutex);
                std::erase(running, request.get());
                done.push_back(std::move(request));
            }
            finished.notify_all();
        }
    }

    static WebWorker& Get() {
        static WebWorker worker;
        return worker;
    }
};

namespace {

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
    if (n > t->maxBytes - *t->downloaded) {
        t->overCap = true;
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
    ++worker.pending;
    {
        std::lock_guard lock(worker.mutex);
        worker.queue.push_back(shared_from_this());
    }
    worker.work.notify_one();
}

void WebRequest::Abort() { abort_ = true; }

void WebRequest::AbortAll() {
    WebWorker& worker = WebWorker::Get();
    std::lock_guard lock(worker.mutex);
    for (auto& r : worker.queue) r->abort_ = true;
    for (WebRequest* r : worker.running) r->abort_ = true;
}

void WebRequest::Perform() {
    CURL* curl = curl_easy_init();
    if (!curl) {
        result_ = Result::ConnectionError;
        error_ = "curl could not start";
        return;
    }
    std::FILE* file = nullptr;
    if (!downloadPath_.empty()) {
        file = std::fopen(downloadPath_.c_str(), downloadAppend_ ? "ab" : "wb");
        if (!file) {
            curl_easy_cleanup(curl);
            result_ = Result::DataProcessingError;
            error_ = "cannot write " + downloadPath_;
            return;
        }
    }
    constexpr std::uint64_t kNoCap = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t cap = maxBytes_ ? *maxBytes_ : (file ? kNoCap : memoryCap_);
    Transfer t{this, &body_, file, &responseHeaders_, &downloaded_, &expected_, &abort_, cap};
    curl_slist* headers = nullptr;
    for (const std::string& h : requestHeaders_) headers = curl_slist_append(headers, h.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, timeoutMs_)));
    if (lowSpeedBytes_ > 0 && lowSpeedSeconds_ > 0) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytes_);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(lowSpeedSeconds_));
    }
    // A declared length over the cap is refused before the body; the write
    // callback cuts off a body that turns out longer.
    if (cap > 0 && cap < static_cast<std::uint64_t>(std::numeric_limits<curl_off_t>::max()))
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (method_ == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (method_ == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, requestBody_.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
    }

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &responseCode_);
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
        error_ = curl_easy_strerror(code);
    } else if (responseCode_ >= 400) {
        result_ = Result::ProtocolError;
        error_ = "HTTP/1.1 " + std::to_string(responseCode_);
    } else {
        result_ = Result::Success;
    }
    if (file) std::fclose(file);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

void WebRequest::DeliverCompleted() {
    WebWorker& worker = WebWorker::Get();
    std::deque<std::shared_ptr<WebRequest>> batch;
    {
        std::lock_guard lock(worker.mutex);
        batch.swap(worker.done);
    }
    for (auto& request : batch) {
        --worker.pending;
        request->done_ = true;
        if (!request->onDone_) continue;
        Completed callback = std::move(request->onDone_);
        try {
            callback(*request);
        } catch (const std::exception& e) {
            Debug::LogException("WebRequest callback for '" + Debug::Clip(request->url_) + "' failed: " + e.what());
        }
    }
}

bool WebRequest::WaitForAnyCompletion(std::chrono::milliseconds timeout) {
    WebWorker& worker = WebWorker::Get();
    std::unique_lock lock(worker.mutex);
    return worker.finished.wait_for(lock, timeout, [&] { return !worker.done.empty(); });
}

int WebRequest::PendingCount() { return WebWorker::Get().pending; }

}  // namespace engine
