#pragma once

// Lua forms shared by the record bindings: texts that may hold no value (nil
// in Lua), and records that C++ and Lua hold together. A script's record is
// a Lua-owned `Shared<T>` holding the same `std::shared_ptr` as C++, so a
// record lives while either side keeps it and edits show on both.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/lua/Binding.h"
#include "engine/lua/ClassInfo.h"
#include "engine/lua/Value.h"

namespace game::detail {

inline engine::lua::Value TextToLua(const std::optional<std::string>& text) {
    return text ? engine::lua::Value(*text) : engine::lua::Value();
}

/// nil gives no text, a number its decimal text; anything else is script misuse.
inline std::optional<std::string> TextFromLua(const engine::lua::Value& value, const char* what) {
    using Type = engine::lua::Value::Type;
    switch (value.GetType()) {
        case Type::Nil:
            return std::nullopt;
        case Type::Text:
            return value.AsText();
        case Type::Integer:
        case Type::Number:
            return value.ToString();
        default:
            throw engine::lua::ScriptError(std::string(what) + " expects string, got " + value.ToString());
    }
}

/// The Lua face of a record shared with C++; never empty.
template <class T>
struct Shared {
    std::shared_ptr<T> ptr;
};

/// A new Lua holder of `record`; nil for none.
template <class T>
engine::lua::Owned<Shared<T>> ToLua(std::shared_ptr<T> record) {
    return {record ? new Shared<T>{std::move(record)} : nullptr};
}

template <class C, class M>
M MemberType(M C::*);

/// A public member of the shared record, read and written as `obj.name`.
template <auto Field, class T>
void AddSharedField(engine::lua::ClassBuilder<Shared<T>>& cls, const char* name) {
    using M = decltype(MemberType(Field));
    cls.Property(
        name, [](const Shared<T>& self) -> M { return (*self.ptr).*Field; },
        [](Shared<T>& self, const M& value) { (*self.ptr).*Field = value; });
}

/// A text member of the shared record: nil in Lua when it holds no value.
template <auto Field, class T>
void AddSharedText(engine::lua::ClassBuilder<Shared<T>>& cls, const char* name, const char* what) {
    cls.Property(
        name, [](const Shared<T>& self) { return TextToLua((*self.ptr).*Field); },
        [what](Shared<T>& self, const engine::lua::Value& value) { (*self.ptr).*Field = TextFromLua(value, what); });
}

}  // namespace game::detail
