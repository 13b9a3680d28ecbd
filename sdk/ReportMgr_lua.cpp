/*
 * Lets Lua scripts reach the ReportMgr singleton through the class name "ReportMgr" and its static
 * property "Ins". Plain calls bind straight to member functions, while custom events first go
 * through a conversion: a table becomes a ReportValues list, a text is copied into a std::string.
 * The conversion works on the Lua stack of the reference it is given and leaves that stack at the
 * height it found.
 */
#include <cmath>

#include "engine/lua/Binding.h"
#include "engine/lua/LuaHeaders.h"
#include "sdk/ReportMgr.h"
#include "sdk/ReportValues_lua.h"
#include "sdk/SdkLua.h"

namespace game {

ReportValues ReportValuesOf(const engine::lua::LuaRef& table) {
    // A null state, a non-table or a failed push returns this empty list, so a caller cannot tell
    // those cases from an empty table.
    ReportValues values;
    lua_State* L = table.State();
    if (!L || table.Type() != LUA_TTABLE || !table.Push(L)) return values;
    // The index is taken as absolute because each lua_rawgeti below pushes an element, after which
    // -1 no longer names the table.
    const int at = lua_gettop(L);
    const auto n = static_cast<int>(lua_objlen(L, at));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, at, i);
        switch (lua_type(L, -1)) {
            case LUA_TNUMBER: {
                const double v = lua_tonumber(L, -1);
                // The limit lies below 2^53, where a double still holds whole numbers exactly, so
                // the cast loses nothing. 3.0 becomes the integer 3 and 2.5 stays a float;
                // infinity fails the range test and NaN fails the equality, so both take the float
                // branch too.
                if (std::floor(v) == v && std::fabs(v) < 9.0e15)
                    values.emplace_back(static_cast<long long>(v));
                else
                    values.emplace_back(static_cast<float>(v));
                break;
            }
            case LUA_TSTRING: {
                size_t size = 0;
                const char* text = lua_tolstring(L, -1, &size);
                values.emplace_back(std::string(text, size));
                break;
            }
            case LUA_TBOOLEAN:
                values.emplace_back(lua_toboolean(L, -1) ? 1LL : 0LL);
                break;
            default:
                // A nil inside the counted range still takes a slot, which keeps the values after
                // it at their positions.
                values.emplace_back(std::monostate{});
                break;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return values;
}

namespace {

void SendCustom(ReportMgr& self, const engine::lua::LuaRef& data) {
    lua_State* L = data.State();
    const int type = L ? data.Type() : LUA_TNIL;
    if (type == LUA_TTABLE) {
        self.SendCustomEvent(ReportValuesOf(data), false);
    } else if (type == LUA_TSTRING && data.Push(L)) {
        size_t size = 0;
        const char* text = lua_tolstring(L, -1, &size);
        // Lua guarantees the pointer only while the string is reachable, so the text is copied
        // before the pop. Passing the size keeps embedded zero bytes.
        std::string copy(text, size);
        lua_pop(L, 1);
        self.SendCustomEvent(copy);
    }
}

}  // namespace

// The SendCustomEvent form with `single` converts without looking at the type: a text passed there
// yields an empty list, not the text form.
void RegisterReportMgrLua(engine::lua::LuaState& lua) {
    lua.Class<ReportMgr>("ReportMgr")
        .Constructor<>()
        .StaticProperty("Ins", []() -> ReportMgr& { return ReportMgr::Ins(); })
        .Method("UnlockLevel", &ReportMgr::UnlockLevel)
        .Method("StartGame", &ReportMgr::StartGame)
        .Method("EndGame", &ReportMgr::EndGame)
        .Method("SendLevelEvent",
                [](ReportMgr& self, int level, int status, int levelType, int leftStep, int reviveTimes, bool isFirst) {
                    // Lambdas choose between the two overloads, as the bare member pointer would
                    // be ambiguous.
                    self.SendLevelEvent(level, status, levelType, leftStep, reviveTimes, isFirst);
                })
        .Method("SendLevelEvent",
                [](ReportMgr& self, int level, int status, int levelType, int leftStep, int reviveTimes, bool isFirst,
                   int t1, int t2, int t3, int t4, int existAd, int watchAd) {
                    self.SendLevelEvent(level, status, levelType, leftStep, reviveTimes, isFirst, t1, t2, t3, t4,
                                        existAd, watchAd);
                })
        .Method("SendReviveEvent", &ReportMgr::SendReviveEvent)
        .Method("SendUsePropEvent", &ReportMgr::SendUsePropEvent)
        .Method("SendBoonusCoinEvent", &ReportMgr::SendBoonusCoinEvent)
        .Method("SendLoginEvent", &ReportMgr::SendLoginEvent)
        .Method("SendGuideStepEvent", &ReportMgr::SendGuideStepEvent)
        .Method("SendLifeEvent", &ReportMgr::SendLifeEvent)
        .Method("SendDressSceneChangeEvent", &ReportMgr::SendDressSceneChangeEvent)
        .Method("SendPaayEvent", &ReportMgr::SendPaayEvent)
        .Method("SendChallengeOpenEvent", &ReportMgr::SendChallengeOpenEvent)
        .Method("SendChallengeLevelEvent", &ReportMgr::SendChallengeLevelEvent)
        .Method("SendRateEvent", &ReportMgr::SendRateEvent)
        .Method("SendShoppingActivityEvent", &ReportMgr::SendShoppingActivityEvent)
        .Method("SendStashEvent", &ReportMgr::SendStashEvent)
        .Method("SendFeedbackMsg", &ReportMgr::SendFeedbackMsg)
        .Method("SendLeftItemsEvent", &ReportMgr::SendLeftItemsEvent)
        .Method("SendLifeStateEvent", &ReportMgr::SendLifeStateEvent)
        .Method("SendTeamTaskEvent", &ReportMgr::SendTeamTaskEvent)
        .Method("SendCustomEvent", [](ReportMgr& self, const engine::lua::LuaRef& data) { SendCustom(self, data); })
        .Method("SendCustomEvent", [](ReportMgr& self, const engine::lua::LuaRef& data,
                                      bool single) { self.SendCustomEvent(ReportValuesOf(data), single); })
        .Method("SendFindDifferentEvent", &ReportMgr::SendFindDifferentEvent)
        .Method("SendSpoofEvent", &ReportMgr::SendSpoofEvent);
}

}  // namespace game
