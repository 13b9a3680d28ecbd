/*
 * Runs an httplib SSLServer on its own thread, with a key and certificate made in memory through
 * OpenSSL. The constructor writes the certificate, without the key, to a PEM file in a temporary
 * folder for clients to load, then binds and listens. Each GET looks up its handler by path under
 * the mutex that Handle and Hits also take.
 */
#include "tests/support/TlsServer.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "tests/support/TestSupport.h"

namespace test {
namespace {

// A self-signed certificate (also its own authority) for `address` and localhost.
std::pair<X509*, EVP_PKEY*> MakeCertificate(const std::string& address) {
    // Both objects pass to the caller, and TlsServer's destructor frees them.
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    if (!key || !cert) throw std::runtime_error("TlsServer: cannot make a key");
    // Versions count from zero, so 2 means X.509 v3, which the extensions below require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago, so a small clock difference does not matter, until 24 hours from
    // now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("loopback test"), -1,
                               -1, 0);
    // Issuer equal to subject is what makes the certificate self-signed.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    const std::string san = "DNS:localhost,IP:" + address;
    for (const auto& [nid, value] :
         {std::pair<int, std::string>{NID_subject_alt_name, san}, {NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
        if (!ext) throw std::runtime_error("TlsServer: cannot add an extension");
        X509_add_ext(cert, ext, -1);
        // X509_add_ext stores its own copy, so this one is still ours to free.
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers the fields and extensions set above.
    if (X509_sign(cert, key, EVP_sha256()) == 0) throw std::runtime_error("TlsServer: cannot sign");
    return {cert, key};
}

}  // namespace

struct TlsServer::Impl {
    // Holds the PEM file, so CertFile points to an existing file only while the server object
    // lives.
    TempDir dir;
    std::filesystem::path certFile;
    X509* cert = nullptr;
    EVP_PKEY* key = nullptr;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::map<std::string, Handler> handlers;
    std::map<std::string, int> hits;
};

TlsServer::TlsServer(const std::string& address, int port) : impl_(std::make_unique<Impl>()) {
    std::tie(impl_->cert, impl_->key) = MakeCertificate(address);
    impl_->certFile = impl_->dir.Path() / "cert.pem";
    if (FILE* f = std::fopen(impl_->certFile.string().c_str(), "wb")) {
        PEM_write_X509(f, impl_->cert);
        std::fclose(f);
    }
    impl_->server = std::make_unique<httplib::SSLServer>(impl_->cert, impl_->key);
    // The pointee stays put on the heap, and the destructor joins the thread before Impl goes, so
    // the callbacks can hold a raw pointer.
    Impl* impl = impl_.get();
    impl_->server->Get(".*", [impl](const httplib::Request& req, httplib::Response& res) {
        Handler handler;
        {
            std::lock_guard lock(impl->mutex);
            ++impl->hits[req.path];
            auto it = impl->handlers.find(req.path);
            // Copied out so it runs without the lock and may call Handle or Hits itself. The hit
            // is counted even when no handler is found.
            if (it != impl->handlers.end()) handler = it->second;
        }
        if (!handler) {
            res.status = 404;
            return;
        }
        std::string query;
        // Rebuilt from the decoded parameters, not the raw text: a=1 and b=2 give "a=1&b=2", and
        // values are not encoded again.
        for (const auto& [k, v] : req.params) query += (query.empty() ? "" : "&") + k + "=" + v;
        res.set_content(handler(req.path, query), "application/json");
    });
    // With port 0 the system picks one, and the number it chose is what Port reports.
    if (port == 0) {
        impl_->port = impl_->server->bind_to_any_port(address);
    } else if (impl_->server->bind_to_port(address, port)) {
        impl_->port = port;
    } else {
        throw std::runtime_error("TlsServer: cannot bind " + address + ":" + std::to_string(port));
    }
    impl_->thread = std::thread([impl] { impl->server->listen_after_bind(); });
    while (!impl_->server->is_running()) std::this_thread::yield();
}

// The thread uses the server, so it is joined before the server is destroyed; the certificate and
// key are released after both.
TlsServer::~TlsServer() {
    impl_->server->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->server.reset();
    X509_free(impl_->cert);
    EVP_PKEY_free(impl_->key);
}

int TlsServer::Port() const {
    return impl_->port;
}

const std::filesystem::path& TlsServer::CertFile() const {
    return impl_->certFile;
}

void TlsServer::Handle(const std::string& path, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->handlers[path] = std::move(handler);
}

int TlsServer::Hits(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->hits.find(path);
    return it == impl_->hits.end() ? 0 : it->second;
}

}  // namespace test
