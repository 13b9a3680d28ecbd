#include <string>

#include "core/lua/CoreLua.h"
#include "core/record/PropInfo.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterPropInfoLua(engine::lua::LuaState& lua) {
    lua.Class<PropInfo>("PropInfo")
        .Static("New", [](const std::string& text) { return engine::lua::Owned<PropInfo>{new PropInfo(text)}; })
        .Method("toString", &PropInfo::toString)
        .Method("Clear", &PropInfo::Clear)
        .Field("ID", &PropInfo::ID)
        .Field("Count", &PropInfo::Count)
        .Field("Time", &PropInfo::Time);
}

}  // namespace game
