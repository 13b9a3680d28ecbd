/*
 * Tests HttpManager in two layers. First come the pure helpers that escape text, add a
 * cache-busting parameter and build request bodies; then come requests to a local server, in a
 * blocking form that returns the reply and a callback form driven by frames. The two forms report
 * failure differently: the blocking calls return nullopt, while the callbacks receive an empty
 * string.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "sdk/HttpManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HttpServer.h"

using game::LuaFramework::HttpManager;

namespace {

class HttpManagerTest : public test::EngineTest {
protected:
    test::HttpServer server;
    std::vector<std::string> replies;
    HttpManager::TextCallBack Record() {
        return [this](const std::string& text) { replies.push_back(text); };
    }
    // The reply is the method, a space and the body, so a GET without a body comes back as "GET "
    // with a trailing space.
    void EchoAt(const std::string& path) {
        server.Handle(path, [](const test::HttpServer::Request& r) {
            return test::HttpServer::Response{200, r.method + " " + r.body, "text/plain"};
        });
    }
};

TEST_F(HttpManagerTest, UrlEscapingRoundTrips) {
    EXPECT_EQ(HttpManager::UrlEncode("a b&"), "a+b%26");
    const std::string text = "x=1&y={\"k\":[2]}\n\xE5\xBC\xA0 100%+/?";
    // Escapes use lowercase hex, and a multi-byte character is escaped byte by byte. A space
    // becomes '+', so a literal '+' has to become %2b or decoding could not tell the two apart.
    EXPECT_EQ(HttpManager::UrlEncode(text), "x%3d1%26y%3d%7b%22k%22%3a%5b2%5d%7d%0a%e5%bc%a0+100%25%2b%2f%3f");
    EXPECT_EQ(HttpManager::UrlDecode(HttpManager::UrlEncode(text)), text);
    EXPECT_EQ(HttpManager::UrlDecode("50%"), "50%");  // a cut-off escape stays as it is
}

// The parameter is joined with '?' or '&' depending on whether the URL already has a query.
TEST_F(HttpManagerTest, EveryRequestGetsAFreshCacheBuster) {
    const std::string a = HttpManager::WithCacheBuster("http://h/p");
    const std::string b = HttpManager::WithCacheBuster("http://h/p?x=1");
    ASSERT_EQ(a.rfind("http://h/p?rand=", 0), 0u);
    ASSERT_EQ(b.rfind("http://h/p?x=1&rand=", 0), 0u);
    const long long ta = std::stoll(a.substr(a.find('=') + 1));
    // The search runs from the end because the first '=' in this URL belongs to x=1.
    const long long tb = std::stoll(b.substr(b.rfind('=') + 1));
    // The comparison is strict, so two calls in quick succession must still get different, rising
    // values.
    EXPECT_GT(tb, ta);
    EXPECT_GT(ta, 630'000'000'000'000'000LL);  // after the year 2000 in 100 ns ticks
}

// The content type is matched without regard to case, and both the short "json" and the full name
// select JSON. An empty type or "text" falls back to form encoding. The output pointer for the
// full type may be null.
TEST_F(HttpManagerTest, BodiesKeepEachValueOneValue) {
    std::string type;
    EXPECT_EQ(HttpManager::BuildBody({{"a", "say \"hi\"\\"}, {"b", "2"}}, "Application/JSON", &type),
              R"({"a":"say \"hi\"\\","b":"2"})");
    EXPECT_EQ(type, "application/json;charset=utf-8");
    EXPECT_EQ(HttpManager::BuildBody({}, "json", nullptr), "{}");
    // The '&' and '=' inside the value are escaped, so "1&admin=1" stays the value of a and cannot
    // add a second field.
    EXPECT_EQ(HttpManager::BuildBody({{"a", "1&admin=1"}, {"b c", "d"}}, "", &type), "a=1%26admin%3d1&b+c=d");
    EXPECT_EQ(type, "application/x-www-form-urlencoded;charset=utf-8");
    EXPECT_EQ(HttpManager::BuildBody({}, "text", nullptr), "");
}

// No frames are ticked here: the calls wait for the reply themselves, so the server has to answer
// independently of the test's frame loop.
TEST_F(HttpManagerTest, BlockingGetAndPost) {
    EchoAt("/e");
    // The armed failure is used up by the first Get, so the second reaches the echo handler.
    server.FailNext("/e", 500);
    EXPECT_EQ(HttpManager::Get(server.Url() + "/e"), std::nullopt);
    EXPECT_EQ(HttpManager::Get(server.Url() + "/e?x=1"), "GET ");
    EXPECT_TRUE(server.Requests().back().query.count("rand"));
    EXPECT_EQ(server.Requests().back().query["x"], "1");

    EXPECT_EQ(HttpManager::Post(server.Url() + "/e", {{"n", "\xC3\xA9"}}, "json"), "POST {\"n\":\"\xC3\xA9\"}");
    EXPECT_EQ(server.Requests().back().headers["Content-Type"], "application/json;charset=utf-8");
    engine::LogCapture log;
    // Nothing is expected to listen on this port, so the call fails at connection level without an
    // HTTP status.
    EXPECT_EQ(HttpManager::Post("http://127.0.0.1:1/none", {{"a", "b"}}, ""), std::nullopt);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Http POST Fail: "));
}

TEST_F(HttpManagerTest, FrameDrivenGetAndPost) {
    EchoAt("/e");
    server.FailNext("/missing", 404);
    HttpManager::Get(server.Url() + "/e", Record());
    HttpManager::Get(server.Url() + "/missing", Record());
    // Nothing may be delivered during the calls themselves; the replies need the frames ticked
    // below.
    EXPECT_TRUE(replies.empty());
    test::TickUntilWebIdle();
    ASSERT_EQ(replies.size(), 2u);
    // The two requests may finish in either order, so the replies are counted instead of compared
    // by position. The empty string stands for the 404.
    EXPECT_EQ(std::count(replies.begin(), replies.end(), "GET "), 1);
    EXPECT_EQ(std::count(replies.begin(), replies.end(), ""), 1);

    replies.clear();
    engine::LogCapture log;
    HttpManager::Post(server.Url() + "/e", {{"a", "b"}}, Record(), "");
    HttpManager::Post("http://127.0.0.1:1/none", {{"a", "b"}}, Record(), "");
    test::TickUntilWebIdle();
    // The other post goes to a different port, so the last request this server saw is the one to
    // /e.
    EXPECT_EQ(server.Requests().back().body, "a%3db");
    EXPECT_EQ(server.Requests().back().headers["Content-Type"], "application/x-www-form-urlencoded;charset=utf-8");
    EXPECT_EQ(std::count(replies.begin(), replies.end(), "POST a%3db"), 1);
    EXPECT_EQ(std::count(replies.begin(), replies.end(), ""), 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Http POST Fail: "));
}

}  // namespace
