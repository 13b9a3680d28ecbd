#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Object.h"
#include "engine/lua/LuaRef.h"

namespace engine::lua {

/// A loosely typed payload value: what events carry and what C++ and Lua
/// exchange when the type is not fixed.
class Value {
public:
    enum class Type { Nil, Bool, Integer, Number, Text, Vec2, Vec3, Vec4, Object, Lua };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    Value(I i) : data_(static_cast<std::int64_t>(i)) {}
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    Value(E e) : data_(static_cast<std::int64_t>(e)) {}
    Value(double d) : data_(d) {}
    Value(float f) : data_(static_cast<double>(f)) {}
    Value(const char* text) : data_(std::string(text ? text : "")) {}
    Value(std::string text) : data_(std::move(text)) {}
    Value(std::string_view text) : data_(std::string(text)) {}
    Value(glm::vec2 v) : data_(v) {}
    Value(glm::vec3 v) : data_(v) {}
    Value(glm::vec4 v) : data_(v) {}
    Value(Ref<Object> object) : data_(object) {}
    Value(const Object* object) : data_(Ref<Object>(object)) {}
    Value(LuaRef ref) : data_(std::move(ref)) {}

    Type GetType() const { return static_cast<Type>(data_.index()); }
    bool IsNil() const { return GetType() == Type::Nil; }
    /// True for Integer and Number.
    bool IsNumber() const { return GetType() == Type::Integer || GetType() == Type::Number; }

    /// Lua truthiness: false only for nil and false.
    bool AsBool() const;
    /// Integer or truncated number; 0 for anything else.
    std::int64_t AsInt() const;
    /// Number or integer; 0 for anything else.
    double AsNumber() const;
    /// The text; empty for anything else (see ToString for a printable form).
    const std::string& AsText() const;
    glm::vec2 AsVec2() const;
    glm::vec3 AsVec3() const;
    glm::vec4 AsVec4() const;
    /// The object (empty when destroyed or not an object).
    Ref<Object> AsObject() const;
    /// The Lua value (empty when not one).
    LuaRef AsLua() const;

    /// A readable form: "nil", "true", "12", "0.5", the text, "(1, 2, 3)",
    /// "Object#<instance id>" ("null" once destroyed), or the Lua type name.
    std::string ToString() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, glm::vec2, glm::vec3, glm::vec4, Ref<Object>,
                 LuaRef>
        data_;
};

/// A payload array shared by reference: every holder, Lua included, sees the
/// same vector.
using ValueArray = std::shared_ptr<std::vector<Value>>;

/// A new empty (or filled) shared array.
inline ValueArray MakeValueArray(std::vector<Value> values = {}) {
    return std::make_shared<std::vector<Value>>(std::move(values));
}

/// A trailing parameter of a bound function that takes all remaining Lua arguments.
struct VarArgs {
    std::vector<Value> values;
};

}  // namespace engine::lua
