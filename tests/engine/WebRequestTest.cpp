/*
 * Runs web requests against a small local server and checks how they end. Send starts the transfer
 * away from the main thread; its outcome is held until a frame hands it over, so the tests tick
 * until nothing is pending before they read results. Limits and headers are set between creating a
 * request and sending it. The server is told beforehand which paths to serve, cut short, stall or
 * never finish.
 */
#include <dlfcn.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "engine/WebRequest.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TestSupport.h"

using engine::WebRequest;
namespace fs = std::filesystem;

namespace {

// Each test gets a server of its own, so paths and hit counts do not carry over.
class WebRequestTest : public test::EngineTest {
protected:
    test::HttpServer server;
};

TEST_F(WebRequestTest, ResultArrivesOnTheMainThreadThroughAFrame) {
    server.Serve("/hello.txt", "hello");
    auto request = WebRequest::Get(server.Url() + "/hello.txt");
    std::string seen;
    request->Send([&](WebRequest& r) { seen = r.text(); });
    // Completion is tied to frames, not to the network, so it stays false right after sending
    // however fast the server is.
    EXPECT_FALSE(request->isDone());
    // Gives the transfer up to five seconds to finish in the background, so that the next check is
    // about the missing frame and not about a slow reply.
    WebRequest::WaitForAnyCompletion(std::chrono::seconds(5));
    EXPECT_FALSE(request->isDone());  // not before a frame hands it over
    test::TickUntilWebIdle();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), WebRequest::Result::Success);
    EXPECT_EQ(seen, "hello");
    EXPECT_EQ(request->responseCode(), 200);
}

// Whether libcurl is in the process, without loading it.
bool CurlLoaded() {
    // With RTLD_NOLOAD dlopen gives a handle only if the library is already resident. That handle
    // still counts as a reference, so it is closed again.
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

TEST_F(WebRequestTest, NoNetworkSetUpBeforeTheFirstRequest) {
    // The library stays loaded once a request was sent, so the test says something only in a
    // process where it comes first.
    if (CurlLoaded()) GTEST_SKIP() << "an earlier test in this process sent a request";
    // What the player's frame loop asks while offline starts nothing.
    EXPECT_EQ(WebRequest::PendingCount(), 0);
    EXPECT_FALSE(WebRequest::WaitForAnyCompletion(std::chrono::milliseconds(0)));
    WebRequest::AbortAll();
    test::TickUntilWebIdle();
    EXPECT_FALSE(CurlLoaded());

    // A real request shows that the check above can turn true, and that loading late still works.
    server.Serve("/first", "first");
    auto request = WebRequest::Get(server.Url() + "/first");
    request->Send();
    test::TickUntilWebIdle();
    EXPECT_EQ(request->result(), WebRequest::Result::Success);
    EXPECT_EQ(request->text(), "first");
    EXPECT_TRUE(CurlLoaded());
}

TEST_F(WebRequestTest, FailuresAreClassified) {
    server.Serve("/busy", "x");
    server.FailNext("/busy", 503);
    server.Serve("/cut", std::string(1000, 'a'));
    // 100 of 1000 bytes arrive. The server did answer, but a body cut short counts as a failed
    // connection, not as a protocol error.
    server.TruncateNext("/cut", 100);
    struct Case {
        std::string url;
        WebRequest::Result result;
    };
    // Opening a server and closing it again yields a port number on which nothing should be
    // listening.
    auto closed = std::make_unique<test::HttpServer>();  // its port refuses once it is gone
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed->Port()) + "/x";
    closed.reset();
    const Case cases[] = {
        {server.Url() + "/busy", WebRequest::Result::ProtocolError},
        {server.Url() + "/missing", WebRequest::Result::ProtocolError},
        {server.Url() + "/cut", WebRequest::Result::ConnectionError},
        {refused, WebRequest::Result::ConnectionError},
    };
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (const Case& c : cases) {
        requests.push_back(WebRequest::Get(c.url));
        // Bounds the test should one of these hang instead of failing.
        requests.back()->SetTimeout(3);
        requests.back()->Send();
    }
    test::TickUntilWebIdle();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        EXPECT_EQ(requests[i]->result(), cases[i].result);
        EXPECT_FALSE(requests[i]->error().empty()) << requests[i]->error();
    }
}

TEST_F(WebRequestTest, PostsBodiesAndStreamsToFilesWithRange) {
    server.Handle("/echo", [](const test::HttpServer::Request& r) {
        return test::HttpServer::Response{200, r.method + ":" + r.body, "text/plain"};
    });
    server.Serve("/big.bin", "0123456789");
    test::TempDir dir;
    const std::string file = (dir.Path() / "big.bin").string();
    // The first half of the file is already there. The request asks for byte 5 onwards and the
    // flag true appends, so the 206 reply completes it to ten digits; starting the file anew would
    // leave "56789".
    dir.Write("big.bin", "01234");

    auto post = WebRequest::Post(server.Url() + "/echo", "a=1");
    post->Send();
    auto resume = WebRequest::Get(server.Url() + "/big.bin");
    resume->SetRequestHeader("Range", "bytes=5-");
    resume->SetDownloadFile(file, true);
    resume->Send();
    test::TickUntilWebIdle();
    EXPECT_EQ(post->text(), "POST:a=1");
    EXPECT_EQ(resume->responseCode(), 206);
    EXPECT_EQ(test::ReadFile(file), "0123456789");
}

// Servers that never answer, trickle or never end: each request ends, by its
// time-out, its low-speed limit or its size cap, and reads as failed.
TEST_F(WebRequestTest, StallingTricklingAndEndlessRepliesEndAsFailures) {
    server.Stall("/stall");
    // One byte every 100 ms is about 10 bytes a second. That keeps the connection alive but is
    // under the limit of 100 set in the table below.
    server.Trickle("/trickle", 1, std::chrono::milliseconds(100));
    server.Endless("/endless");
    // Declares 10 GiB, so the request can be refused from the announced length. The unsigned
    // 64-bit literal is needed because the product does not fit in 32 bits.
    server.Endless("/huge", 10ull * 1024 * 1024 * 1024);
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string path;
        std::function<void(WebRequest&)> limit;
        bool toFile;
        WebRequest::Result result;
        // Whether the size cap was what ended the request; time-outs and slow transfers must not
        // set it.
        bool overCap;
    };
    const Case cases[] = {
        {"time-out", "/stall", [](WebRequest& r) { r.SetTimeout(1); }, false, WebRequest::Result::ConnectionError,
         false},
        {"low speed", "/trickle", [](WebRequest& r) { r.SetLowSpeedLimit(100, 1); }, false,
         WebRequest::Result::ConnectionError, false},
        {"cap in memory", "/endless", [](WebRequest& r) { r.SetMaxBytes(300000); }, false,
         WebRequest::Result::DataProcessingError, true},
        {"cap of a file", "/endless", [](WebRequest& r) { r.SetMaxBytes(300000); }, true,
         WebRequest::Result::DataProcessingError, true},
        {"declared over the cap", "/huge", [](WebRequest& r) { r.SetMaxBytes(1000); }, true,
         WebRequest::Result::DataProcessingError, true},
    };
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (const Case& c : cases) {
        requests.push_back(WebRequest::Get(server.Url() + c.path));
        c.limit(*requests.back());
        // Files are named after the case, so requests running side by side do not write to the
        // same one.
        if (c.toFile) requests.back()->SetDownloadFile((dir.Path() / c.name).string(), false);
        requests.back()->Send();
    }
    test::TickUntilWebIdle();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(requests[i]->isDone());
        EXPECT_EQ(requests[i]->result(), c.result) << requests[i]->error();
        EXPECT_EQ(requests[i]->exceededMaxBytes(), c.overCap);
        // file_size throws when there is no file, so a capped download has to leave one behind,
        // even if it is short or empty.
        const std::uint64_t kept = c.toFile ? fs::file_size(dir.Path() / c.name) : requests[i]->data().size();
        EXPECT_LE(kept, 300000u);
    }
}

TEST_F(WebRequestTest, ABodyInMemoryHasADefaultCap) {
    // The defaults are shared by the whole process. Saving and restoring them keeps the small cap
    // from reaching other tests.
    const engine::WebLimits saved = WebRequest::defaultLimits;
    WebRequest::defaultLimits.maxMemoryBytes = 100000;
    server.Endless("/endless");
    auto request = WebRequest::Get(server.Url() + "/endless");
    WebRequest::defaultLimits = saved;  // taken when the request was made
    request->Send();
    test::TickUntilWebIdle();
    EXPECT_TRUE(request->exceededMaxBytes());
    EXPECT_LE(request->data().size(), 100000u);
}

// What shutdown does: a request stuck in a transfer with no near time-out ends at once.
TEST_F(WebRequestTest, AbortAllEndsRequestsInFlight) {
    server.Stall("/stall");
    auto stuck = WebRequest::Get(server.Url() + "/stall");
    // A time-out of ten minutes and no low-speed limit leave the abort as the one thing that can
    // end this request in time.
    stuck->SetTimeout(600);
    stuck->SetLowSpeedLimit(0, 0);
    stuck->Send();
    while (server.Hits("/stall") == 0) WebRequest::WaitForAnyCompletion(std::chrono::milliseconds(10));
    // Called once the server has seen the request, so it is a running transfer that gets aborted
    // and not one still waiting to start.
    WebRequest::AbortAll();
    ASSERT_TRUE(WebRequest::WaitForAnyCompletion(std::chrono::seconds(30)));
    test::TickUntilWebIdle();
    EXPECT_EQ(stuck->result(), WebRequest::Result::Aborted);
}

}  // namespace
