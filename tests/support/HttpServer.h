#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test {

/// A real HTTP server on 127.0.0.1 (random port) for loopback tests. Serves
/// registered bodies (with Range support) and injects failures on request.
class HttpServer {
public:
    struct Request {
        std::string method;
        std::string path;  // without the query
        std::map<std::string, std::string> query;
        std::map<std::string, std::string> headers;
        std::string body;
    };
    struct Response {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
    };
    using Handler = std::function<Response(const Request&)>;

    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// "http://127.0.0.1:<port>" (no trailing slash).
    std::string Url() const;
    int Port() const;

    /// Serves `body` at `path` ("/a/b.txt") for GET.
    void Serve(const std::string& path, std::string body, std::string contentType = "application/octet-stream");
    /// Serves every file under `folder` at `prefix` + its relative path.
    void ServeTree(const std::string& folder, const std::string& prefix = "/");
    /// Any method at `path` answered by `handler` (takes precedence over Serve).
    void Handle(const std::string& path, Handler handler);
    void Remove(const std::string& path);

    /// The next `times` requests for `path` get `status` with an empty body.
    void FailNext(const std::string& path, int status, int times = 1);
    /// The next `times` GET requests for `path` announce the full length but stop
    /// after `bytes` and drop the connection.
    void TruncateNext(const std::string& path, std::size_t bytes, int times = 1);

    /// Requests for `path` are accepted and never answered (held until the server stops).
    void Stall(const std::string& path);
    /// `path` answers 200, then sends `bytes` bytes every `interval`, without end.
    void Trickle(const std::string& path, std::size_t bytes, std::chrono::milliseconds interval);
    /// `path` sends a body without end as fast as the client reads it: chunked,
    /// or announcing `declaredLength` bytes when that is not 0.
    void Endless(const std::string& path, std::uint64_t declaredLength = 0);

    int Hits(const std::string& path) const;
    std::vector<Request> Requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Ticks frames until every web request has been handed over (or `maxFrames`).
/// Blocks on the worker's completion signal between frames; never sleeps.
void TickUntilWebIdle(int maxFrames = 400, float dt = 1.0f / 60.0f);

}  // namespace test
