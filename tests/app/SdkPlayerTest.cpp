#include <string>

#include <gtest/gtest.h>

#include "tests/app/PlayerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// The player's own start-up starts the SDK host (configuration, platform
// layer, module roster) and registers the SDK's scripting API: a development
// script run by `game --lua DIR` builds and reads a platform user record.
TEST(SdkPlayerTest, ThePlayerStartsTheSdkAndItsScriptsReachThePlatformUser) {
    test::TempDir dir;
    dir.Write("lua/Main.lua", R"(function Main()
        local u = UserInfo.New(1234567)
        u.nickName = "ann"
        u.gender = 1
        u.platCoin = 2.5
        u.timeExpire = 99
        u.info = '{"ret":1}'
        print("userinfo " .. u.userId .. " " .. u.nickName .. " " .. u.gender .. " " .. u.platCoin .. " " ..
              u.timeExpire .. " " .. u.info .. " " .. UserInfo.New(7).headIndex)
    end
)");
    const test::PlayerRun run =
        test::RunPlayer("--content '" + test::ContentDir().string() + "' --data '" + (dir.Path() / "data").string() +
                        "' --frames 20 --lua '" + (dir.Path() / "lua").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("sdk -> 启动SDK,SDKVersion : 1.02.000"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("userinfo 1234567 ann 1 2.5 99 {\"ret\":1} 0"), std::string::npos) << run.output;
}

}  // namespace
