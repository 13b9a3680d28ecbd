#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "sdk/HttpManager.h"
#include "sdk/HttpProxy.h"
#include "tests/support/EngineFixture.h"

using game::HttpProxy;

namespace {

// The upload pump as the HTTP component drives it each frame, with a stand-in
// for the web API's upload request that records what it was given.
class HttpProxyTest : public test::EngineTest {
protected:
    struct Upload {
        std::string key;
        nlohmann::json data;
    };
    std::vector<Upload> uploads;
    bool serverAccepts = true;

    void SetUp() override {
        EngineTest::SetUp();
        HttpProxy::ResetInstance();
        engine::GameObject::Create("LuaMain")->AddComponent<game::LuaFramework::HttpManager>();
        Proxy().isLogin = true;
        Proxy().uploadSend = [this](const std::string& key, const std::string& data, std::function<void(bool)> done) {
            uploads.push_back({key, nlohmann::json::parse(data)});
            done(serverAccepts);
        };
    }
    void TearDown() override {
        engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        HttpProxy::ResetInstance();
        EngineTest::TearDown();
    }
    static HttpProxy& Proxy() { return HttpProxy::Instance(); }
    static void Seconds(float s) { Frames(static_cast<int>(s * 10.0f + 0.5f), 0.1f); }
};

TEST_F(HttpProxyTest, QuietPeriodThenOneMergedUploadOfTheNewestTexts) {
    ASSERT_NE(game::LuaFramework::HttpManager::instance(), nullptr);
    Proxy().AddUpdata("baseUserData", R"({"level": 2})");
    Seconds(3.0f);
    Proxy().AddUpdata("itemsData", R"({"1": {"ID": 1, "Count": 5}})");
    Proxy().AddUpdata("baseUserData", R"({"level": 3})");
    Seconds(4.8f);  // every AddUpdata restarts the 5 s wait
    EXPECT_TRUE(uploads.empty());
    Seconds(0.5f);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].key, "userData");
    EXPECT_EQ(uploads[0].data, nlohmann::json::parse(R"({"baseUserData": {"level": 3},
                                                         "itemsData": {"1": {"ID": 1, "Count": 5}}})"));
    EXPECT_TRUE(Proxy().PendingUploads().empty());
    Seconds(6.0f);
    EXPECT_EQ(uploads.size(), 1u);
}

TEST_F(HttpProxyTest, NothingLeavesWithoutNetworkOrWebLogin) {
    struct Case {
        const char* what;
        bool login;
        engine::NetworkReachability net;
    };
    const Case cases[] = {
        {"no web login", false, engine::NetworkReachability::ReachableViaLocalAreaNetwork},
        {"no network", true, engine::NetworkReachability::NotReachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Proxy().isLogin = c.login;
        engine::Application::internetReachability = c.net;
        Proxy().AddUpdata("baseUserData", R"({"level": 2})");
        Seconds(6.0f);
        EXPECT_TRUE(uploads.empty());
        EXPECT_EQ(Proxy().PendingUploads().size(), 1u);
    }
}

TEST_F(HttpProxyTest, FailedBatchesRideAlongAndThreeFailuresStopThePump) {
    serverAccepts = false;
    const char* keys[] = {"a", "b", "c"};
    for (const char* key : keys) {
        Proxy().AddUpdata(key, R"({"v": 1})");
        Seconds(5.5f);
    }
    ASSERT_EQ(uploads.size(), 3u);
    // Each failed object is kept and extended by the next batch.
    EXPECT_EQ(uploads[2].data, nlohmann::json::parse(R"({"a": {"v": 1}, "b": {"v": 1}, "c": {"v": 1}})"));
    EXPECT_EQ(Proxy().failCount, 3);

    engine::LogCapture log;
    Proxy().AddUpdata("d", R"({"v": 1})");
    Seconds(6.0f);
    EXPECT_EQ(uploads.size(), 3u);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "HttpProxy  is fail,failCount =3"));

    // Once the server takes a batch the throttle and the kept object are gone.
    Proxy().failCount = 0;
    serverAccepts = true;
    Seconds(0.1f);
    ASSERT_EQ(uploads.size(), 4u);
    EXPECT_EQ(uploads[3].data.size(), 4u);
    Proxy().AddUpdata("e", R"({"v": 2})");
    Seconds(5.5f);
    ASSERT_EQ(uploads.size(), 5u);
    EXPECT_EQ(uploads[4].data, nlohmann::json::parse(R"({"e": {"v": 2}})"));
}

TEST_F(HttpProxyTest, AnUploadThatIsNotAJsonObjectIsDroppedWithOneError) {
    engine::LogCapture log;
    Proxy().AddUpdata("bad", "not json");
    Proxy().AddUpdata("good", R"({"v": 1})");
    Seconds(5.5f);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].data, nlohmann::json::parse(R"({"good": {"v": 1}})"));
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

}  // namespace
