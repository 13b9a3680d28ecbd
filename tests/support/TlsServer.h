#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace test {

/// An HTTPS server on a loopback `address` (127.x.y.z) and `port` (0: a
/// random one) with a certificate it makes for itself, for that address and
/// "localhost". Requests to a path
/// registered with Handle get its answer; others 404. A client that trusts
/// `CertFile()` accepts it; one that trusts only the system's does not.
class TlsServer {
public:
    using Handler = std::function<std::string(const std::string& path, const std::string& query)>;

    explicit TlsServer(const std::string& address = "127.0.0.1", int port = 0);
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    int Port() const;
    /// The PEM file of the server's certificate.
    const std::filesystem::path& CertFile() const;
    /// Any GET of `path` answered 200 with the handler's text.
    void Handle(const std::string& path, Handler handler);
    int Hits(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace test
