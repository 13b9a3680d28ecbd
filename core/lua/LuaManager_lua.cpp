/*
 * Gives scripts the "LuaManager" class, with the live host as its static "instance". Calls that
 * need a different behaviour from Lua than from C++, such as the argument limit and Close, are
 * adapted here.
 */
#include <string>
#include <utility>

#include "core/lua/CoreLua.h"
#include "core/lua/LuaManager.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterLuaManagerLua(engine::lua::LuaState& lua) {
    lua.Class<LuaManager>("LuaManager")
        .Base<engine::Behaviour>()
        .StaticProperty("instance", &LuaManager::Instance)
        .Method("StartLua", &LuaManager::StartLua)
        .Method("DoFile", &LuaManager::DoFile)
        .Method("CallFunction",
                [](LuaManager& self, const std::string& funcName, engine::lua::VarArgs args) {
                    // CallWith would silently cut a longer list, so a script that passes six
                    // values gets an error instead of a call with one missing.
                    if (args.values.size() > LuaManager::kMaxCallArgs) {
                        throw engine::lua::ScriptError("LuaManager.CallFunction passes at most 5 values, got " +
                                                       std::to_string(args.values.size()));
                    }
                    self.CallWith(funcName, std::move(args.values));
                })
        .Method("GetFunction", [](LuaManager& self, const std::string& funcName) { return self.GetFunction(funcName); })
        .Method("LuaGC", &LuaManager::LuaGC)
        // The VM cannot go away under the script that asks: it closes at the
        // manager's next late update.
        .Method("Close", &LuaManager::CloseLater);
}

}  // namespace game
