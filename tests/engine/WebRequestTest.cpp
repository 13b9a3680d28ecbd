#include <gtest/gtest.h>

#include "engine/WebRequest.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TestSupport.h"

using engine::WebRequest;

namespace {

class WebRequestTest : public test::EngineTest {
protected:
    test::HttpServer server;
};

TEST_F(WebRequestTest, ResultArrivesOnTheMainThreadThroughAFrame) {
    server.Serve("/hello.txt", "hello");
    auto request = WebRequest::Get(server.Url() + "/hello.txt");
    std::string seen;
    request->Send([&](WebRequest& r) { seen = r.text(); });
    EXPECT_FALSE(request->isDone());
    WebRequest::WaitForAnyCompletion(std::chrono::seconds(5));
    EXPECT_FALSE(request->isDone());  // not before a frame hands it over
    test::TickUntilWebIdle();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), WebRequest::Result::Success);
    EXPECT_EQ(seen, "hello");
    EXPECT_EQ(request->responseCode(), 200);
}

TEST_F(WebRequestTest, FailuresAreClassified) {
    server.Serve("/busy", "x");
    server.FailNext("/busy", 503);
    server.Serve("/cut", std::string(1000, 'a'));
    server.TruncateNext("/cut", 100);
    struct Case {
        std::string url;
        WebRequest::Result result;
    };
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

}  // namespace
