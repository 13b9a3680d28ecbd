/*
 * Drives the SDK's scripting API from Lua inside a real player process. Each test writes a
 * Main.lua into a temporary folder, runs it through RunScripts for a few frames and looks for the
 * printed lines. The HTTP test also keeps a local server alive in the test process while the
 * player runs.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/app/PlayerProcess.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the player on the shipped content with the scripts under `dir`/lua.
test::PlayerRun RunScripts(const test::TempDir& dir, int frames) {
    // Both paths are wrapped in single quotes for the shell, so they must not contain one. The
    // data folder sits beside lua in the same temporary folder, so each test starts with its own
    // saved state.
    return test::RunPlayer("--content '" + test::ContentDir().string() + "' --data '" + (dir.Path() / "data").string() +
                           "' --frames " + std::to_string(frames) + " --lua '" + (dir.Path() / "lua").string() + "'");
}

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
    const test::PlayerRun run = RunScripts(dir, 20);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("sdk -> 启动SDK,SDKVersion : 1.02.000"), std::string::npos) << run.output;
    // The values appear in the order the script joins them. The final 0 is the headIndex of a
    // second, untouched record, so it checks a default rather than something the script set.
    EXPECT_NE(run.output.find("userinfo 1234567 ann 1 2.5 99 {\"ret\":1} 0"), std::string::npos) << run.output;
}

// Scripts reach the HTTP component registered by the player's start-up.
TEST(SdkPlayerTest, ScriptsSendHttpRequestsThroughTheHttpManager) {
    // RunPlayer blocks this thread until the player exits, so the server has to answer on its own,
    // and it must outlive the run.
    test::HttpServer server;
    // The reply is the method, a colon and the body, so a GET without a body comes back as "GET:".
    server.Handle("/echo", [](const test::HttpServer::Request& r) {
        return test::HttpServer::Response{200, r.method + ":" + r.body, "text/plain"};
    });
    test::TempDir dir;
    // The raw string is closed and reopened around server.Url(), because the address is known only
    // at run time.
    dir.Write("lua/Main.lua", R"(function Main()
        local base = ")" + server.Url() +
                                  R"("
        print("http get " .. HttpManager.Get(base .. "/echo"))
        print("http post " .. HttpManager.Post(base .. "/echo", {a = "1&b=2"}, "form"))
        print("http none " .. tostring(HttpManager.Get("http://127.0.0.1:1/x")))
        print("http encode " .. HttpManager.UrlEncode("a b&") .. " " .. HttpManager.UrlDecode("a+b%26"))
    end
)");
    const test::PlayerRun run = RunScripts(dir, 5);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // In the form post, the value "1&b=2" becomes "1%26b%3d2", so it stays one field instead of
    // splitting into a and b. The request to port 1, where no server is expected, gives nil rather
    // than a Lua error. Encoding turns "a b&" into "a+b%26", and decoding reverses both the plus
    // sign and the escape.
    for (const char* line : {"http get GET:", "http post POST:a=1%26b%3d2", "http none nil", "http encode a+b%26 a b&"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

// The SDK manager, the switches, adverts and payment as scripts reach them
// from the player's own registration (the Android layer records the actions).
TEST(SdkPlayerTest, ScriptsReachTheSdkManagerSwitchesAdvertsAndPayment) {
    test::TempDir dir;
    dir.Write("lua/Main.lua", R"(function Main()
        local sdk = SDKMgr.Ins
        sdk.RegisterTime = "20000101"
        print("sdk " .. sdk.RegisterTime .. " " .. sdk.AbTag .. " " .. sdk.LocalUserId .. " " .. tostring(sdk.FBBinded) ..
              " " .. SDKMgr.appKey .. " " .. tostring(SDKMgr.IsConnected()) .. " " .. SDKMgr.GetQhData("VelmoCfg") .. ".")
        SDKMgr.ShowToast("hello")
        SDKMgr.ShareToSystem(3, "")
        local sw = SwMgr.Ins
        sw.oGameVersion = 4
        print("sw " .. sw.RateType .. " " .. sw.AdOnLevel .. " " .. tostring(sw.DealShow) .. " " ..
              tostring(sw:IsHideNextLevel(3)) .. " " .. sw.oGameVersion .. " " .. tostring(sw.ShowBoonus))
        AdMgr.Ins:ShowVideoAd("100001", function(ok) print("ad " .. tostring(ok)) end, "shop")
        AdMgr.Ins:ShowVideoAd("100001", function(ok) print("ad again " .. tostring(ok)) end, "shop")
        ZfMgr.Ins:Zf(3, "gems", "Gem pack", 0.99, function(code, item) print("zf " .. code) end)
        print("done")
    end
)");
    const test::PlayerRun run = RunScripts(dir, 5);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The second advert is requested right after the first and must report false; the first one's
    // result is not checked. The payment record carries the script's arguments, 3 as goodsid and
    // 0.99 as price, plus a goodscount of 1 that the script never passes. "done" shows that no
    // earlier call stopped the script.
    for (const char* line :
         {"sdk 20000101 -1 -1 false sample-app true .", "sw 1 100 true false 4 false", "ad again false",
          R"(zf info = {"price":0.99,"goodscount":1,"goodsdesc":"gems","goodsname":"Gem pack","goodsid":3})", "done"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

// The report manager and the web API facade as scripts reach them from the
// player's own registration.
TEST(SdkPlayerTest, ScriptsReachTheReportManagerAndTheWebApi) {
    test::TempDir dir;
    // The level event is sent with both six and twelve arguments, and the custom event with both a
    // table and a plain string, so each call form has to resolve from Lua.
    dir.Write("lua/Main.lua", R"(function Main()
        local r = ReportMgr.Ins
        r:SendRateEvent(false, 5)
        r:SendLevelEvent(3, 3, 1, 2, 0, true)
        r:SendLevelEvent(3, 2, 1, 2, 0, true, 1, 2, 3, 4, 0, 0)
        r:SendCustomEvent({"10099", 1, 2.5, "a|b"})
        r:SendCustomEvent("raw text")
        r:StartGame()
        r:EndGame()
        SDKMgr.SendMutiParamEvent("module", "playVideo", {5})
        SDKMgr.SendCustomEvent("module", "open", 1)
        print("report reach " .. tostring(ReportMgr.New() ~= nil))
        local web = HttpProxy.Instance
        web:AddUpdata("baseUserData", "{}")
        web:Send(3020, "x=1")
        web:VisitSend(7, 1, function(text) print("visit '" .. text .. "'") end)
        print("web reach " .. tostring(web:IsHasNet()))
        LUtils.SavePhoto(Texture2D.New(4, 2), function(ok, path) print("photo " .. tostring(ok) .. " " .. path) end)
    end
)");
    const test::PlayerRun run = RunScripts(dir, 5);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The report calls print nothing themselves, so the absence of a Lua error is what shows that
    // they were accepted.
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;
    // "web reach " is matched without its value, so either answer about the network passes. The
    // photo line is matched only up to its folder, leaving the file name free.
    for (const char* line : {"report reach true", "web reach ", "visit ''", "photo true /storage/emulated/0/DCIM/"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

}  // namespace
