/*
 * Runs an httplib server on its own thread and sends GET, POST and PUT requests through
 * Impl::Dispatch. The test thread registers bodies, handlers and faults in maps that the server's
 * threads read, all under one mutex. Dispatch records the request, then takes the first match in a
 * fixed order: counted failure, hostile answer, handler, truncated body, plain body, and otherwise
 * 404. TickUntilWebIdle serves the client side, stepping the engine until its requests are done.
 */
#include "tests/support/HttpServer.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <httplib.h>

#include "engine/Player.h"
#include "engine/WebRequest.h"

namespace test {

struct HttpServer::Impl {
    httplib::Server server;
    std::thread thread;
    // Set in the constructor before the thread starts and not changed later, so it is read without
    // the mutex.
    int port = 0;
    mutable std::mutex mutex;
    std::map<std::string, Response> bodies;
    std::map<std::string, Handler> handlers;
    // A used-up entry stays in the map with a count of 0 and no longer matches.
    std::map<std::string, std::pair<int, int>> failures;             // path -> status, times
    std::map<std::string, std::pair<std::size_t, int>> truncations;  // path -> bytes, times
    // Hostile answers: stall, trickle or endless, released when the server stops.
    struct Hostile {
        enum class Kind { Stall, Trickle, Endless } kind = Kind::Stall;
        std::size_t bytes = 0;
        std::chrono::milliseconds interval{0};
        std::uint64_t declared = 0;
    };
    std::map<std::string, Hostile> hostile;
    std::condition_variable released;
    // Written under mutex and paired with released: held requests wait on both, so a stop wakes
    // them at once.
    bool stopping = false;
    std::map<std::string, int> hits;
    std::vector<Request> requests;

    // Runs on httplib's worker threads, possibly several at a time, so shared state is touched
    // only with the mutex held.
    void Dispatch(const httplib::Request& req, httplib::Response& res) {
        Request r{req.method, req.path, {}, {}, req.body};
        // The target maps hold one value per key, so a repeated parameter or header keeps only the
        // last value.
        for (const auto& [k, v] : req.params) r.query[k] = v;
        for (const auto& [k, v] : req.headers) r.headers[k] = v;
        std::unique_lock lock(mutex);
        // Counted before any fault is applied, so failed, stalled and 404 requests also show up in
        // Hits and Requests.
        ++hits[req.path];
        requests.push_back(r);
        if (auto f = failures.find(req.path); f != failures.end() && f->second.second > 0) {
            // After FailNext("/a", 503, 2) the first two requests get 503, and the third falls
            // through to the checks below.
            --f->second.second;
            res.status = f->second.first;
            return;
        }
        if (auto h = hostile.find(req.path); h != hostile.end()) {
            // A copy, because the body is produced after the lock is gone, when Remove may already
            // have erased the entry.
            const Hostile how = h->second;
            if (how.kind == Hostile::Kind::Stall) {
                // The wait gives up the mutex while it sleeps, so other requests and the
                // destructor can proceed. The predicate also covers a stop that came before the
                // wait began.
                released.wait(lock, [this] { return stopping; });
                res.status = 503;
                return;
            }
            lock.unlock();
            // Called by httplib after Dispatch has returned, hence the capture by value and its
            // own locking. Returning false ends the transfer.
            auto provide = [this, how](std::size_t, httplib::DataSink& sink) {
                const std::string chunk(how.kind == Hostile::Kind::Trickle ? how.bytes : 64 * 1024, 'z');
                if (how.kind == Hostile::Kind::Trickle) {
                    std::unique_lock wait(mutex);
                    // The interval passes before each chunk, the first included. A stop cuts the
                    // wait short, so shutdown need not sit out a long interval.
                    if (released.wait_for(wait, how.interval, [this] { return stopping; })) return false;
                } else if (std::lock_guard check(mutex); stopping) {
                    return false;
                }
                return sink.write(chunk.data(), chunk.size());
            };
            // Trickle, and Endless without a length, have declared 0 and go out chunked.
            if (how.declared > 0)
                res.set_content_provider(how.declared, "application/octet-stream",
                                         [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                             return provide(offset, sink);
                                         });
            else
                res.set_chunked_content_provider(
                    "application/octet-stream",
                    [provide](std::size_t offset, httplib::DataSink& sink) { return provide(offset, sink); });
            return;
        }
        if (auto h = handlers.find(req.path); h != handlers.end()) {
            // Copied and called without the lock, so a handler may itself call Serve, Handle or
            // Hits; the mutex is not recursive and would deadlock otherwise. A slow handler also
            // does not hold up other requests.
            Handler handler = h->second;
            lock.unlock();
            Response out = handler(r);
            res.status = out.status;
            res.set_content(out.body, out.contentType.c_str());
            return;
        }
        auto b = bodies.find(req.path);
        // Plain bodies answer reads only: a POST or PUT to such a path gets 404 unless a handler
        // is registered for it.
        if (b == bodies.end() || (req.method != "GET" && req.method != "HEAD")) {
            res.status = 404;
            return;
        }
        // The method test keeps a HEAD request, which has no body to cut, from using up a
        // truncation.
        if (auto t = truncations.find(req.path);
            req.method == "GET" && t != truncations.end() && t->second.second > 0) {
            --t->second.second;
            // Shared with the provider, which outlives this call, so a later Serve or Remove
            // cannot pull the text away.
            auto body = std::make_shared<std::string>(b->second.body);
            // For a 10-byte body and a limit of 4, the header announces 10, the first call sends
            // bytes 0 to 3, and the next call, at offset 4, drops the connection. A limit above
            // the size is clamped, and the whole body goes out.
            const std::size_t cut = std::min(t->second.first, body->size());
            res.set_content_provider(body->size(), b->second.contentType.c_str(),
                                     [body, cut](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset >= cut) return false;  // drop the connection
                                         sink.write(body->data() + offset, cut - offset);
                                         return true;
                                     });
            return;
        }
        // Leave 200 unset so the server can answer a Range request with 206.
        if (b->second.status != 200) res.status = b->second.status;
        res.set_content(b->second.body, b->second.contentType.c_str());
    }
};

HttpServer::HttpServer() : impl_(std::make_unique<Impl>()) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->Dispatch(req, res); };
    impl_->server.Get(".*", handler);
    impl_->server.Post(".*", handler);
    impl_->server.Put(".*", handler);
    // Binding comes before the thread starts, so Port and Url are valid as soon as the constructor
    // returns.
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // stop() before the accept loop runs would be lost: wait until it runs.
    while (!impl_->server.is_running()) std::this_thread::yield();
}

// The order matters: held requests are released before stop and join, because the listening thread
// waits for its workers and a stalled one would block the join for good. Setting the flag under
// the mutex keeps a waiter from missing it between its check and its sleep.
HttpServer::~HttpServer() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->released.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::string HttpServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}
int HttpServer::Port() const {
    return impl_->port;
}

void HttpServer::Serve(const std::string& path, std::string body, std::string contentType) {
    std::lock_guard lock(impl_->mutex);
    impl_->bodies[path] = Response{200, std::move(body), std::move(contentType)};
}

void HttpServer::ServeTree(const std::string& folder, const std::string& prefix) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string rel = std::filesystem::relative(entry.path(), folder).generic_string();
        std::string p = prefix;
        if (p.empty() || p.back() != '/') p += '/';
        Serve(p + rel, text.str());
    }
}

void HttpServer::Handle(const std::string& path, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->handlers[path] = std::move(handler);
}

// Leaves pending failures, truncations and the hit count of the path in place.
void HttpServer::Remove(const std::string& path) {
    std::lock_guard lock(impl_->mutex);
    impl_->bodies.erase(path);
    impl_->handlers.erase(path);
    impl_->hostile.erase(path);
}

void HttpServer::FailNext(const std::string& path, int status, int times) {
    std::lock_guard lock(impl_->mutex);
    impl_->failures[path] = {status, times};
}

void HttpServer::TruncateNext(const std::string& path, std::size_t bytes, int times) {
    std::lock_guard lock(impl_->mutex);
    impl_->truncations[path] = {bytes, times};
}

void HttpServer::Stall(const std::string& path) {
    std::lock_guard lock(impl_->mutex);
    impl_->hostile[path] = {Impl::Hostile::Kind::Stall, 0, {}, 0};
}

void HttpServer::Trickle(const std::string& path, std::size_t bytes, std::chrono::milliseconds interval) {
    std::lock_guard lock(impl_->mutex);
    impl_->hostile[path] = {Impl::Hostile::Kind::Trickle, bytes, interval, 0};
}

void HttpServer::Endless(const std::string& path, std::uint64_t declaredLength) {
    std::lock_guard lock(impl_->mutex);
    impl_->hostile[path] = {Impl::Hostile::Kind::Endless, 0, {}, declaredLength};
}

int HttpServer::Hits(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->hits.find(path);
    return it == impl_->hits.end() ? 0 : it->second;
}

std::vector<HttpServer::Request> HttpServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

// Ticks at least once, even with nothing pending. The count is checked after the tick, so a
// request started by a callback in that frame keeps the loop going. Running out of frames returns
// without any signal, so callers check their own results.
void TickUntilWebIdle(int maxFrames, float dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (engine::WebRequest::PendingCount() > 0) engine::WebRequest::WaitForAnyCompletion(std::chrono::seconds(5));
        engine::Player::Tick(dt);
        if (engine::WebRequest::PendingCount() == 0) return;
    }
}

}  // namespace test
