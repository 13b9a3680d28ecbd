/*
 * Runs the SDK start-up step and then a guest login over real loopback connections, and checks
 * what the login leaves behind in the managers. The test writes a configuration that names both
 * servers, runs the installed start-up service, starts the login and pumps requests and messages
 * until the chain has run out. User id, singletons, CA file and installed services are shared by
 * the whole process, so the fixture resets or restores them around the test.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/boot/StartupServices.h"
#include "core/platform/Common.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/WebRequest.h"
#include "sdk/SDKMgr.h"
#include "sdk/SwMgr.h"
#include "tests/sdk/SdkFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TlsServer.h"

using game::SDKMgr;
using game::SwMgr;

namespace {

// The start-up's SDK step and a guest login on the desktop platform against
// a loopback account server (http) and switch service (https, a certificate
// the test trusts), on two loopback addresses that share one port.
class SdkLoginFlowTest : public test::SdkTest {
protected:
    test::HttpServer account;
    std::string savedCa;

    void SetUp() override {
        SdkTest::SetUp();
        SDKMgr::ResetInstance();
        SwMgr::ResetInstance();
        SDKMgr::userId = 0;
        savedCa = engine::WebRequest::defaultLimits.caFile;
    }
    void TearDown() override {
        engine::WebRequest::defaultLimits.caFile = savedCa;
        game::StartupServices::Install(nullptr);
        SDKMgr::ResetInstance();
        SwMgr::ResetInstance();
        SDKMgr::userId = 0;
        game::MessageCenter::ClearAll();
        engine::Resources::UnloadAll();
        SdkTest::TearDown();
    }
    // A finished request can post a main-thread message, and that message can start the next
    // request, so both queues are drained in turn. Twenty rounds put an upper bound on the chain.
    void Settle() {
        for (int i = 0; i < 20; ++i) {
            test::TickUntilWebIdle();
            while (game::SDK::Scripts::Utils::Common::PendingCount() > 0)
                game::SDK::Scripts::Utils::Common::SendMessageByMainThread();
        }
    }
};

TEST_F(SdkLoginFlowTest, AGuestLoginEndsWithTheServersSwitches) {
    // Takes the account server's port, because the configuration below has room for one port only.
    test::TlsServer switches("127.0.1.1", account.Port());
    engine::WebRequest::defaultLimits.caFile = switches.CertFile().string();
    account.Handle("/user/h5Login", [](const test::HttpServer::Request& r) {
        // Anything but guest=1 is refused, so user id 777 below also proves that the parameter was
        // sent.
        const bool guest = r.query.count("guest") && r.query.at("guest") == "1";
        return test::HttpServer::Response{
            200, guest ? R"({"ret":1,"userId":777,"nickName":"n","token":"t-secret"})" : R"({"ret":0})",
            "application/json"};
    });
    switches.Handle("/v3/groute/stat/gameParams", [](const std::string&, const std::string&) {
        // VelmoCfg is an object while ABcfg is JSON carried as text, and each holds different
        // switches, so the final checks show that both forms were applied.
        return std::string(R"({"ret":0,"VelmoCfg":{"GameCfg":{"rateType":2,"HideNextLevels":"[3,7]"}},)"
                           R"("ABcfg":"{\"GameCfg\":{\"FindLevelVersion\":9}}"})");
    });
    AskForTheDesktopPlatform();
    engine::Application::dataPath = dir.Path().string();
    engine::Resources::SetRoot("");
    dir.Write("Resources/AppConfig/AppConfig.json",
              R"({"appKey":"k","appId":1,"gameId":2,"gameVersion":3,"channel":"c","domain":"1:)" +
                  std::to_string(account.Port()) +
                  R"(","webGameHost":"127.0.0","platformApiHost":"127.0.1","gameWebHost":"127.0.1"})");

    game::InstallSdkServices();
    game::StartupServices::Current().InitSdk();
    ASSERT_TRUE(SDKMgr::Ins().IsInited());

    engine::LogCapture log;
    std::vector<int> completed;
    // Ids are collected in a list rather than a single variable, so a second completion would fail
    // the comparison.
    SDKMgr::Ins().Login(SDKMgr::LoginCallback([&](game::UserInfo u) { completed.push_back(u.userId); }), "");
    Settle();

    EXPECT_EQ(account.Hits("/user/h5Login"), 1);
    EXPECT_EQ(switches.Hits("/v3/groute/stat/gameParams"), 1);
    EXPECT_EQ(completed, std::vector<int>{777});
    EXPECT_EQ(SDKMgr::userId, 777);
    EXPECT_TRUE(SwMgr::Ins().loginSuc);
    EXPECT_EQ(SwMgr::Ins().RateType, 2);
    EXPECT_TRUE(SwMgr::Ins().IsHideNextLevel(7));
    EXPECT_EQ(SwMgr::Ins().FindLevelVersion, 9);
    // The account server's reply carries this token, and no log line of the whole flow may repeat
    // it.
    for (const auto& e : log.Entries()) EXPECT_EQ(e.message.find("t-secret"), std::string::npos) << e.message;
}

}  // namespace
