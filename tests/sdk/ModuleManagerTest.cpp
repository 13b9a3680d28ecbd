/*
 * Checks how GameSDK builds its modules, how platform and socket results are routed into module
 * handlers, and how two event systems behave. A platform result reaches a typed handler first and
 * the general OnPlatEventBack after it, while socket messages are queued and delivered when
 * RecvMessage runs. EventManager keys listeners by string, carries payloads as std::any and
 * removes by integer handle. EventMgr keys them by CustomEvent, compares callback signatures and
 * removes by passing the callback again. The module manager, platform, socket client and EventMgr
 * are reached through static calls and shared, whereas the string bus is a local object.
 */
#include <any>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/BaseServer.h"
#include "sdk/EventManager.h"
#include "sdk/EventMgr.h"
#include "sdk/GFW_Login.h"
#include "sdk/GFW_Table.h"
#include "sdk/GFW_Zf.h"
#include "sdk/GameSDK.h"
#include "sdk/ModuleManager.h"
#include "tests/sdk/SdkFixture.h"

using game::BaseModule;
using game::GameSDK;
using game::ModuleManager;

namespace {

class ModuleManagerTest : public test::SdkTest {};

// Records which handlers the router called, in order.
class ProbeModule : public BaseModule {
public:
    using BaseModule::OnNetMsgEvent;
    // Filled in call order as short texts, so one vector comparison checks order, arguments and
    // the absence of extra calls.
    std::vector<std::string> calls;
    void OnPlatEventBack(const std::string& m, int code, const std::string&) override {
        calls.push_back("back " + m + " " + std::to_string(code));
    }
    void OnPlatEventLoginBack(int code, const std::string&) override {
        calls.push_back("login " + std::to_string(code));
    }
    void OnPlatEventZfBack(int code, const std::string&) override { calls.push_back("zf " + std::to_string(code)); }
    // Null data is written as "none", which keeps a payload that could not be parsed apart from a
    // parsed one such as {"ret":1}.
    void OnPlatEventActionBack(int code, const nlohmann::json& data) override {
        calls.push_back("action " + std::to_string(code) + " " + (data.is_null() ? "none" : data.dump()));
    }
    // Overriding this overload would hide the base's other overloads of the same name; the using
    // declaration at the top of the class keeps them visible.
    void OnNetMsgEvent(int cmdId, const game::NetWork::Bytes& bytes, int from) override {
        calls.push_back("net " + std::to_string(cmdId) + " " + std::to_string(bytes.size()) + " " +
                        std::to_string(from));
    }
};

TEST_F(ModuleManagerTest, TheRosterIsMadeOnceInItsFixedOrder) {
    ModuleManager& manager = GameSDK::ModuleMgr();
    EXPECT_EQ(&GameSDK::ModuleMgr(), &manager);
    std::vector<std::string> names;
    for (const auto& module : manager.Modules()) names.push_back(module->ClassName());
    // The whole list is compared because position matters: the checks below index it directly,
    // with 5 for GFW_Login and 13 for BaseServer, and the platform subscriptions follow the same
    // order.
    EXPECT_EQ(names,
              (std::vector<std::string>{"BaseModule", "GFW_Advert", "GFW_Friends", "GFW_GameItemMgr", "GFW_GameWEBMgr",
                                        "GFW_Login", "GFW_Redpack", "GFW_Report", "GFW_Share", "GFW_User", "GFW_Table",
                                        "GFW_QhKey", "GFW_Zf", "BaseServer", "ConnServer", "ErrorMsg", "NormalMsg"}));
    // Exact class only: the plain BaseServer, never a module derived from it.
    EXPECT_EQ(manager.Module<game::BaseServer>(), manager.Modules()[13].get());
    EXPECT_EQ(manager.Module<game::GFW_Login>(), manager.Modules()[5].get());
    EXPECT_EQ(manager.GetModule("GFW_Zf"), manager.Module<game::GFW_Zf>());
    // Lookup by name is case sensitive, and an unknown name gives null instead of an exception.
    EXPECT_EQ(manager.GetModule("gfw_zf"), nullptr);
    EXPECT_EQ(manager.GetModule("NoSuchModule"), nullptr);
    // Every module hears the platform and the socket client, in roster order.
    const auto handlers = GameSDK::GamePlat().gamePlatEvent.Snapshot();
    // An assertion is used so that a wrong count ends the test before the loop pairs handlers with
    // modules by index. Bound handlers compare equal when object and method match, which lets the
    // test rebuild the expected one.
    ASSERT_EQ(handlers->size(), 17u);
    for (std::size_t i = 0; i < handlers->size(); ++i)
        EXPECT_EQ((*handlers)[i],
                  game::BaseGamePlat::PlatHandler::Bind(manager.Modules()[i].get(), &BaseModule::OnPEventBack));
    EXPECT_EQ(GameSDK::Net().netMsgEvent.Snapshot()->size(), 17u);
}

TEST_F(ModuleManagerTest, PlatformResultsReachTheTypedHandlerThenTheGeneralOne) {
    // Nothing here registers the probe, yet it receives the results below: constructing a
    // BaseModule is enough to subscribe it, in addition to the modules of the roster.
    ProbeModule probe;
    game::BaseGamePlat& plat = GameSDK::GamePlat();
    engine::LogCapture log;
    game::SDK::Scripts::Utils::Debuger::SetLogType(game::SDK::Scripts::Utils::LogType::debug);
    plat.OnZfBack(1, R"({"order":1})");
    plat.OnEventBack(2023, R"({"ret":1})");
    // Text that is not JSON still reaches both handlers. The typed one gets null data, recorded as
    // "action 145 none", and the general one follows as usual.
    plat.OnEventBack(145, "not json");
    plat.OnLoginBack(0, "");
    GameSDK::Net().EnqueueMessage(1002, {1, 2, 3}, 1001);
    // EnqueueMessage just stores the message; this call delivers it. The three bytes, command 1002
    // and origin 1001 come out as "net 1002 3 1001".
    GameSDK::Net().RecvMessage();
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"zf 1", "back pay 1", R"(action 2023 {"ret":1})",
                                                     "back action 2023", "action 145 none", "back action 145",
                                                     "login 0", "back login 0", "net 1002 3 1001"}));
    probe.calls.clear();
    // A method name without a typed handler goes to the general handler alone, and the router logs
    // that the platform method is unsupported.
    probe.OnPEventBack("switchAccount", 1, "");
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"back switchAccount 1"}));
    EXPECT_TRUE(log.Contains("不支持的平台方法 switchAccount"));
}

TEST_F(ModuleManagerTest, TheStringBusCallsListenersInOrderWithHandlesFromOne) {
    game::EventManager bus;
    std::vector<std::string> heard;
    // The payload must be dispatched as a std::string, because any_cast needs the exact type; a
    // bare literal would be held as const char* and make the cast throw.
    const int first =
        bus.AddListenerEvent("e", [&](const std::any& p) { heard.push_back("a" + std::any_cast<std::string>(p)); });
    EXPECT_EQ(first, 1);
    // Limits the nested registration to the first dispatch. Without it the second dispatch would
    // add another listener and "late" would be heard twice at the end.
    bool added = false;
    bus.AddListenerEvent("e", [&](const std::any&) {
        heard.push_back("b");
        // A listener added during the dispatch is called in it.
        if (!std::exchange(added, true)) bus.AddListenerEvent("e", [&](const std::any&) { heard.push_back("late"); });
    });
    bus.DispatchEvent("e", std::string("1"));
    // A name without listeners is accepted and calls nobody.
    bus.DispatchEvent("none", 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b", "late"}));
    heard.clear();
    bus.RemoveEvent(first);
    // An unknown handle is ignored, so both remaining listeners still hear the second dispatch.
    bus.RemoveEvent(999);
    bus.DispatchEvent("e", std::string("2"));
    EXPECT_EQ(heard, (std::vector<std::string>{"b", "late"}));
}

TEST_F(ModuleManagerTest, AModuleListensToWhatAnotherClassDispatches) {
    ModuleManager& manager = GameSDK::ModuleMgr();
    int tables = 0;
    BaseModule* listener = manager.GetModule("GFW_Zf");
    // The template argument names the class that dispatches, not the one that listens. Its name
    // becomes part of the key, here "GFW_Table_EVENT_ENTER_TABLE", so equal event names in two
    // classes stay apart.
    const int handle = listener->AddListenerEvent<game::GFW_Table>(
        game::GFW_Table::EVENT_HANDLE::EVENT_ENTER_TABLE, [&](const std::any& p) { tables += std::any_cast<int>(p); });
    game::GFW_Table* table = manager.Module<game::GFW_Table>();
    EXPECT_EQ(table->GetEventName(game::GFW_Table::EVENT_HANDLE::EVENT_ENTER_TABLE), "GFW_Table_EVENT_ENTER_TABLE");
    table->DispatchEvent(game::GFW_Table::EVENT_HANDLE::EVENT_ENTER_TABLE, 5);
    listener->RemoveEvent(handle);
    table->DispatchEvent(game::GFW_Table::EVENT_HANDLE::EVENT_ENTER_TABLE, 5);
    // The first dispatch adds 5 and the one after RemoveEvent adds nothing; a listener still
    // attached would have made it 10.
    EXPECT_EQ(tables, 5);
}

TEST_F(ModuleManagerTest, TheMessengerChecksSignaturesAndRunsOnceListenersOnce) {
    game::EventMgr& messenger = game::EventMgr::Ins();
    using game::Callback;
    using game::CustomEvent;
    int plain = 0;
    int once = 0;
    // Kept in a variable because removal below needs the same callback that was added.
    const Callback<> count([&] { ++plain; });
    messenger.AddEventListener(CustomEvent::SetCurLevel, count);
    // The first listener fixes the signature of the event. Adding Callback<int> next to Callback<>
    // must throw and leave the existing listener in place, as the later count of 2 confirms.
    try {
        messenger.AddEventListener(CustomEvent::SetCurLevel, Callback<int>([](int) {}));
        ADD_FAILURE() << "no ListenerException";
    } catch (const game::ListenerException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Attempting to add listener with inconsistent signature for event type SetCurLevel. Current "
                  "listeners have type Callback and listener being added has type Callback<int>");
    }
    // Both listeners run on the first dispatch and the lasting one alone on the second, giving
    // plain 2 and once 1.
    messenger.OnceEventListener(CustomEvent::SetCurLevel, Callback<>([&] { ++once; }));
    messenger.DispachEvent(CustomEvent::SetCurLevel);
    messenger.DispachEvent(CustomEvent::SetCurLevel);
    messenger.DispachEvent(CustomEvent::SetCurLevel, 3);  // another signature: nothing
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(once, 1);
    messenger.RemoveEventListener(CustomEvent::SetCurLevel, count);
    // Dispatching to an event that has lost its last listener does not throw, in contrast to the
    // explicit OnBroadcasting check further down.
    messenger.DispachEvent(CustomEvent::SetCurLevel);
    EXPECT_EQ(plain, 2);

    int sum = 0;
    messenger.AddEventListener(CustomEvent::GridWillFull, Callback<int, int>([&](int a, int b) { sum += a * b; }));
    messenger.DispachEvent(CustomEvent::GridWillFull, 3, 4);
    EXPECT_EQ(sum, 12);
    messenger.RemoveAllListener(CustomEvent::GridWillFull);
    messenger.OnListenerRemoved(CustomEvent::GridWillFull);
    try {
        // With the listeners gone, this check reports the missing listener by throwing, so
        // reaching the next line is itself a failure.
        messenger.OnBroadcasting(CustomEvent::GridWillFull);
        ADD_FAILURE() << "no BroadcastException";
    } catch (const game::BroadcastException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Broadcasting message \"GridWillFull\" but no listener found. Try marking "
                  "the message with Messenger.MarkAsPermanent.");
    }
    // The exception is built directly and not thrown, so just its text is under test.
    EXPECT_EQ(std::string(game::EventMgr::CreateBroadcastSignatureException(CustomEvent::ShowNative).what()),
              "Broadcasting message \"ShowNative\" but listeners have a different signature than the broadcaster.");
    // The messenger is shared, so it is reset here to keep this test's state out of later ones.
    game::EventMgr::ResetInstance();
}

}  // namespace
