/*
 * Runs HttpClient requests against a local test server and checks the WebData records that reach
 * the callback. Requests that do network work deliver their outcome through the Common main-thread
 * queue, so a test ticks the web layer until it is idle and then drains that queue before it reads
 * the results. An unusable address is the exception: its failure is reported before the call
 * returns. The tests also watch the running count, because a URL stays blocked for new requests
 * until its current one has ended.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/platform/Common.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"
#include "sdk/HttpClient.h"
#include "tests/sdk/SdkFixture.h"
#include "tests/support/HttpServer.h"

using game::SDK::Scripts::Utils::Common;
using game::SDK::Scripts::Utils::HttpClient;
using game::SDK::Scripts::Utils::WebData;

namespace {

class HttpClientTest : public test::SdkTest {
protected:
    test::HttpServer server;
    std::vector<WebData> results;

    // The callback holds a pointer to the fixture and appends a copy of the data, so results keeps
    // the order of delivery and shows duplicates.
    HttpClient::WebCallBack Record() {
        return [this](const WebData& data) { results.push_back(data); };
    }
    void Get(const std::string& url, const std::string& param = "p", int timeOut = 10) {
        HttpClient::Request(url, param, Record(), "GET", true, timeOut, false);
    }
    // No SDK host here: the test drains the main-thread queue as its frame pump would.
    void Finish() {
        // The web layer has to go idle first, because finishing a request is what posts its
        // message. Draining first could leave a late result in the queue.
        test::TickUntilWebIdle();
        while (Common::PendingCount() > 0) Common::SendMessageByMainThread();
    }
};

// Covers three outcomes: 200 is a success, 204 is reported as a failure although it is a 2xx
// status, and 404 takes the exception path with an empty body.
TEST_F(HttpClientTest, AnswersByStatus) {
    server.Handle("/ok", [](const test::HttpServer::Request&) {
        return test::HttpServer::Response{200, "body", "text/plain"};
    });
    server.Handle("/none", [](const test::HttpServer::Request&) {
        return test::HttpServer::Response{204, "", "text/plain"};
    });
    server.FailNext("/missing", 404);
    engine::LogCapture log;
    // The param comes back unchanged in the WebData, so it identifies the answers whatever order
    // the three requests finish in.
    Get(server.Url() + "/ok?a=1", "first");
    Get(server.Url() + "/none", "second");
    Get(server.Url() + "/missing", "third");
    EXPECT_TRUE(results.empty());  // results only arrive through the main-thread queue
    Finish();
    // The count is checked on the vector, since the map below would merge two answers with the
    // same param.
    ASSERT_EQ(results.size(), 3u);
    std::map<std::string, WebData> byParam;
    for (const auto& r : results) byParam[r.param] = r;
    EXPECT_TRUE(byParam["first"].isSuccess);
    EXPECT_EQ(byParam["first"].msg, "body");
    EXPECT_EQ(byParam["first"].statedesc, "OK");
    EXPECT_FALSE(byParam["second"].isSuccess);
    EXPECT_EQ(byParam["second"].statedesc, "No Content");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "HttpStatusCode = No Content"));
    EXPECT_FALSE(byParam["third"].isSuccess);
    EXPECT_EQ(byParam["third"].msg, "");
    // rfind with position 0 can match only at the start of the text, so this is a prefix test that
    // leaves the rest of the message open.
    EXPECT_EQ(byParam["third"].statedesc.rfind("WebException ", 0), 0u);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "request maybe has abort " + server.Url() + "/missing,"));
    EXPECT_EQ(HttpClient::RunningCount(), 0);
}

// While a URL is running, a second request for it is refused with a log line and without a
// callback, even though its body differs.
TEST_F(HttpClientTest, ASecondRequestForARunningUrlIsDroppedUntilTheFirstEnds) {
    server.Handle("/x", [](const test::HttpServer::Request& r) {
        return test::HttpServer::Response{200, r.body, "text/plain"};
    });
    engine::LogCapture log;
    const std::string url = server.Url() + "/x?q=1";
    HttpClient::Request(url, "one", Record(), "POST", true, 10, true);
    HttpClient::Request(url, "two", Record(), "POST", true, 10, true);
    // The Chinese text says that the request already exists and that this one is given up.
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "http -> 请求已存在,放弃本次请求 " + url));
    Finish();
    ASSERT_EQ(results.size(), 1u);
    // The server echoes the body, so "one" proves that the first request was the one sent.
    EXPECT_EQ(results[0].msg, "one");
    EXPECT_EQ(server.Hits("/x"), 1);
    EXPECT_EQ(server.Requests().back().headers["Content-Type"], "text/plain");

    Get(url, "again");  // the URL is free again
    Finish();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].param, "again");
}

TEST_F(HttpClientTest, APostBodyKeepsItsUtf8Text) {
    server.Handle("/echo", [](const test::HttpServer::Request& r) {
        return test::HttpServer::Response{200, r.body, "text/plain"};
    });
    // The escapes are two three-byte characters and one two-byte character. A hex escape runs on
    // until a character that is not a hex digit, which is why '&' can follow \x89 directly.
    const std::string body = "name=\xE5\xBC\xA0\xE4\xB8\x89&x=\xC3\xA9";
    HttpClient::Request(server.Url() + "/echo", body, Record(), "POST", true, 10, false);
    Finish();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(server.Requests().back().body, body);
    EXPECT_EQ(results[0].param, body);
}

// The time-out is 10 s: nothing may arrive in the first 9 s, and one failure must be there after
// 11 s. Its statedesc is empty and no abort is logged, which sets it apart from the WebException
// failures.
TEST_F(HttpClientTest, ALateServerGivesExactlyOneFailureAtTheTimeOut) {
    server.Stall("/slow");
    engine::LogCapture log;
    Get(server.Url() + "/slow", "late", 10);
    for (int second = 0; second < 9; ++second) {
        // Draining after each simulated second makes an early result visible in results instead of
        // leaving it unseen in the queue.
        Frames(1, 1.0f);
        while (Common::PendingCount() > 0) Common::SendMessageByMainThread();
    }
    EXPECT_TRUE(results.empty());
    Frames(2, 1.0f);
    Finish();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].isSuccess);
    EXPECT_EQ(results[0].msg, "");
    EXPECT_EQ(results[0].statedesc, "");
    EXPECT_EQ(results[0].param, "late");
    // Five more seconds would expose a second report from the stalled request.
    Frames(5, 1.0f);
    Finish();
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(HttpClient::RunningCount(), 0);
    EXPECT_FALSE(log.Contains(engine::LogType::Error, "request maybe has abort"));
}

// Get is not followed by Finish here: the failure must already be recorded when the call returns,
// and no web request may be left pending.
TEST_F(HttpClientTest, AddressesThatFailAtOnceWithoutIo) {
    for (const std::string& url : {std::string(), std::string("?a=1"), std::string("file:///etc/passwd")}) {
        results.clear();
        Get(url, "bad");
        ASSERT_EQ(results.size(), 1u) << url;
        EXPECT_FALSE(results[0].isSuccess);
        EXPECT_EQ(results[0].statedesc, "");
        EXPECT_EQ(results[0].param, "bad");
    }
    EXPECT_EQ(engine::WebRequest::PendingCount(), 0);
    EXPECT_EQ(HttpClient::RunningCount(), 0);
    HttpClient::Request("", "", nullptr, "GET", false, 0, false);  // no callback: nothing happens
}

TEST_F(HttpClientTest, ACallbackIsOptionalAndTheUrlStillFreesUp) {
    server.Serve("/f", "x");
    HttpClient::Request(server.Url() + "/f", "", nullptr, "GET", false, 0, false);
    Finish();
    // The hit shows that a request without a callback is still sent, and the zero count below
    // shows that its URL is released.
    EXPECT_EQ(server.Hits("/f"), 1);
    EXPECT_EQ(HttpClient::RunningCount(), 0);
}

TEST_F(HttpClientTest, AnUntrustedCertificateFails) {
    // Nothing speaks TLS on this port: the handshake fails as any untrusted peer would.
    Get("https://127.0.0.1:" + std::to_string(server.Port()) + "/ok", "tls");
    Finish();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].isSuccess);
    // A failure below HTTP gets the same prefix as the 404 answer, so statedesc alone does not
    // separate the two kinds.
    EXPECT_EQ(results[0].statedesc.rfind("WebException ", 0), 0u);
}

}  // namespace
