/*
 * Gives Lua a PropInfo class whose objects share the C++ record, so an edit on either side shows
 * on both.
 */
#include <memory>
#include <string>

#include "core/lua/CoreLua.h"
#include "core/record/PropInfo.h"
#include "core/record/RecordLua_private.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterPropInfoLua(engine::lua::LuaState& lua) {
    using Entry = detail::Shared<PropInfo>;
    auto cls = lua.Class<Entry>("PropInfo");
    // The text must be "id_count_time"; otherwise the PropInfo constructor throws and no record is
    // made.
    cls.Static("New", [](const std::string& text) { return detail::ToLua(std::make_shared<PropInfo>(text)); })
        .Method("toString", [](const Entry& self) { return self.ptr->toString(); })
        .Method("Clear", [](Entry& self) { self.ptr->Clear(); });
    detail::AddSharedField<&PropInfo::ID>(cls, "ID");
    detail::AddSharedField<&PropInfo::Count>(cls, "Count");
    detail::AddSharedField<&PropInfo::Time>(cls, "Time");
}

}  // namespace game
