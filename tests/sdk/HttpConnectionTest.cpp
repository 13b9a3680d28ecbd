/*
 * Checks the HttpConnection request path from query building to the final callback.
 * HttpRequestParam turns its parameters into a query string and a form, HttpResponce holds a
 * result that is polled for completion, and HttpConnection passes a result code and body to the
 * callback. The connection tests record each answer with its engine time, so they can check how
 * long a silent server is waited for as well as how often the callback runs.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Time.h"
#include "sdk/HttpConnection.h"
#include "sdk/HttpRequestParam.h"
#include "sdk/HttpResponce.h"
#include "tests/sdk/SdkFixture.h"
#include "tests/support/HttpServer.h"

using game::Tavrin::Core::Network::HttpConnection;
using game::Tavrin::Core::Network::HttpRequestParam;
using game::Tavrin::Core::Network::HttpResponce;
using game::Tavrin::Core::Network::NetMsgResult;

namespace {

// One callback as it arrived. The time is taken inside the callback, so it marks the delivery and
// not the moment when the test looks.
struct Answer {
    NetMsgResult result;
    std::string body;
    float at;
};

class HttpConnectionTest : public test::SdkTest {
protected:
    test::HttpServer server;
    std::vector<Answer> answers;

    game::Tavrin::Core::Network::HttpConnectionCallBack Record() {
        return [this](NetMsgResult r, const std::string& body) {
            answers.push_back({r, body, engine::Time::realtimeSinceStartup()});
        };
    }
    void Finish() {
        test::TickUntilWebIdle();
        // Extra frames after the web layer goes idle let a callback that is delivered on a later
        // frame still be recorded.
        Frames(2);
    }
};

TEST(HttpRequestParamTest, QueryString) {
    struct Case {
        bool sign;
        std::vector<std::pair<std::string, std::string>> params;
        std::string query;
    };
    // The flag selects the leading character: '?' starts a query, while '&' continues one already
    // in the URL. An empty list yields no leading character at all. Parameters keep insertion
    // order, and in the last case the space, '&' and '=' inside the value become %20, %26 and %3D.
    const std::vector<Case> cases{
        {true, {}, ""},
        {true, {{"b", "2"}, {"a", "1"}}, "?b=2&a=1"},
        {false, {{"b", "2"}, {"a", "1"}}, "&b=2&a=1"},
        {true, {{"b", "2"}, {"a", "1"}, {"b", "3"}}, "?b=3&a=1"},  // a repeated name keeps its place
        {true, {{"q", "x y&z=1"}}, "?q=x%20y%26z%3D1"},
    };
    for (const Case& c : cases) {
        HttpRequestParam param;
        param.hasParamSign = c.sign;
        for (const auto& [k, v] : c.params) param.AddParam(k, v);
        EXPECT_EQ(param.ToString(), c.query);
    }
    HttpRequestParam param;
    param.AddParam("a", "1");
    param.AddPostParam("f", "v");
    // Clear empties the query parameters only, so reusing the object still carries the earlier
    // form fields along.
    param.Clear();
    EXPECT_EQ(param.ToString(), "");
    EXPECT_EQ(param.Form()->FieldCount(), 1u);  // the form stays
}

TEST(HttpResponceTest, StepReportsDone) {
    HttpResponce r;
    EXPECT_EQ(r.Result, NetMsgResult::NotReady);
    // MoveNext returns true when the result is ready. That is the reverse of a usual enumerator,
    // where true means there is more to come, so a caller has to loop while it is false.
    EXPECT_FALSE(r.MoveNext());
    r.OnResponce(NetMsgResult::NoError, "m");
    EXPECT_TRUE(r.MoveNext());
    EXPECT_EQ(r.Message, "m");
    EXPECT_EQ(r.Current, nullptr);
}

TEST_F(HttpConnectionTest, BodyOrErrorInOneCallbackWithoutRetryOfAnError) {
    server.Handle("/ok", [](const test::HttpServer::Request& r) {
        return test::HttpServer::Response{200, r.method + " " + r.query.at("a") + " " + r.body, "text/plain"};
    });
    // Five failures are armed so that a retry would also meet an error and show up in the hit
    // count, which must stay at 1.
    server.FailNext("/bad", 500, 5);
    HttpRequestParam param;
    param.AddParam("a", "1 2");
    param.AddPostParam("f", "v&w");
    HttpConnection::Ins()->Request(server.Url() + "/ok", &param, Record(), 5.0f);
    Finish();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].result, NetMsgResult::NoError);
    // The server decodes the query, so "1 2" appears with its space, but it shows the body as
    // sent, with the '&' of the form value escaped. The form field makes the request a POST.
    EXPECT_EQ(answers[0].body, "POST 1 2 f=v%26w");

    answers.clear();
    // The empty shared_ptr selects the overload that takes a form directly instead of an
    // HttpRequestParam.
    HttpConnection::Ins()->Request(server.Url() + "/bad", std::shared_ptr<engine::WWWForm>(), Record(), 5.0f);
    Finish();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].result, NetMsgResult::NetworkError);
    EXPECT_EQ(answers[0].body, "");
    EXPECT_EQ(server.Hits("/bad"), 1);
}

// A stalled server is reported as PingTimeOut once 30 s have passed, although the time passed in
// is 0. There is still no answer at 58 * 0.5 = 29 s, and six more frames reach 32 s.
TEST_F(HttpConnectionTest, ASilentServerEndsAfterThreeTriesOfTenSeconds) {
    server.Stall("/slow");
    const float start = engine::Time::realtimeSinceStartup();
    HttpConnection::Ins()->Request(server.Url() + "/slow", std::shared_ptr<engine::WWWForm>(), Record(), 0.0f);
    Frames(58, 0.5f);  // 29 s
    EXPECT_TRUE(answers.empty());
    Frames(6, 0.5f);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].result, NetMsgResult::PingTimeOut);
    EXPECT_GE(answers[0].at - start, 30.0f);
    // Another 10 s, the length of one try, shows that no further attempt reports a second answer.
    Frames(20, 0.5f);
    EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
