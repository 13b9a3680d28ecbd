/*
 * Reads, prints and compares the variant behind Value. The readers do not throw on a wrong type:
 * each tries the alternatives it can convert and otherwise gives a zero, empty or default result,
 * so callers check GetType when the difference matters. Printing switches on GetType, which is the
 * variant's index cast to the enum, so the enum and the variant's alternatives must keep the same
 * order.
 */
#include "engine/lua/Value.h"

#include <cmath>
#include <cstdio>

#include "engine/lua/LuaHeaders.h"

namespace engine::lua {
namespace {

// Whole numbers below 1e15 go through an integer, because %.14g would turn 123456789012345 into
// exponent form; 3.0 prints as "3" and 0.5 as "0.5". The range test also keeps the cast defined.
std::string NumberText(double d) {
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) {
        return std::to_string(static_cast<std::int64_t>(d));
    }
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.14g", d);
    return buffer;
}

std::string FloatText(float f) {
    return NumberText(static_cast<double>(f));
}

}  // namespace

// Zero, empty text and a destroyed object's reference all count as true, as only the nil and bool
// alternatives are looked at.
bool Value::AsBool() const {
    if (IsNil()) return false;
    if (const bool* b = std::get_if<bool>(&data_)) return *b;
    return true;
}

std::int64_t Value::AsInt() const {
    if (const std::int64_t* i = std::get_if<std::int64_t>(&data_)) return *i;
    if (const double* d = std::get_if<double>(&data_)) {
        // Out-of-range and NaN would be undefined to convert.
        if (!std::isfinite(*d) || std::fabs(*d) >= 9.2e18) return 0;
        return static_cast<std::int64_t>(*d);
    }
    return 0;
}

double Value::AsNumber() const {
    if (const double* d = std::get_if<double>(&data_)) return *d;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*i);
    return 0.0;
}

// Returns a reference, so a mismatch needs a string that outlives the call: the shared static one.
// A reference to real text lasts only until this Value changes or dies.
const std::string& Value::AsText() const {
    static const std::string empty;
    const std::string* text = std::get_if<std::string>(&data_);
    return text ? *text : empty;
}

glm::vec2 Value::AsVec2() const {
    if (const glm::vec2* v = std::get_if<glm::vec2>(&data_)) return *v;
    if (const glm::vec3* v = std::get_if<glm::vec3>(&data_)) return glm::vec2(*v);
    if (const glm::vec4* v = std::get_if<glm::vec4>(&data_)) return glm::vec2(*v);
    return {};
}

// Converts between vector sizes: missing components become 0 and surplus ones are dropped, so (1,
// 2) reads as (1, 2, 0). AsVec2 and AsVec4 follow the same rule.
glm::vec3 Value::AsVec3() const {
    if (const glm::vec3* v = std::get_if<glm::vec3>(&data_)) return *v;
    if (const glm::vec2* v = std::get_if<glm::vec2>(&data_)) return glm::vec3(*v, 0.0f);
    if (const glm::vec4* v = std::get_if<glm::vec4>(&data_)) return glm::vec3(*v);
    return {};
}

glm::vec4 Value::AsVec4() const {
    if (const glm::vec4* v = std::get_if<glm::vec4>(&data_)) return *v;
    if (const glm::vec3* v = std::get_if<glm::vec3>(&data_)) return glm::vec4(*v, 0.0f);
    if (const glm::vec2* v = std::get_if<glm::vec2>(&data_)) return glm::vec4(*v, 0.0f, 0.0f);
    return {};
}

Ref<Object> Value::AsObject() const {
    const Ref<Object>* object = std::get_if<Ref<Object>>(&data_);
    return object ? *object : Ref<Object>();
}

LuaRef Value::AsLua() const {
    const LuaRef* ref = std::get_if<LuaRef>(&data_);
    return ref ? *ref : LuaRef();
}

std::string Value::ToString() const {
    switch (GetType()) {
        case Type::Nil:
            return "nil";
        case Type::Bool:
            return std::get<bool>(data_) ? "true" : "false";
        case Type::Integer:
            return std::to_string(std::get<std::int64_t>(data_));
        case Type::Number:
            return NumberText(std::get<double>(data_));
        case Type::Text:
            return std::get<std::string>(data_);
        case Type::Vec2: {
            glm::vec2 v = std::get<glm::vec2>(data_);
            return "(" + FloatText(v.x) + ", " + FloatText(v.y) + ")";
        }
        case Type::Vec3: {
            glm::vec3 v = std::get<glm::vec3>(data_);
            return "(" + FloatText(v.x) + ", " + FloatText(v.y) + ", " + FloatText(v.z) + ")";
        }
        case Type::Vec4: {
            glm::vec4 v = std::get<glm::vec4>(data_);
            return "(" + FloatText(v.x) + ", " + FloatText(v.y) + ", " + FloatText(v.z) + ", " + FloatText(v.w) + ")";
        }
        case Type::Object: {
            Object* object = std::get<Ref<Object>>(data_).Get();
            return object ? "Object#" + std::to_string(object->GetInstanceID()) : "null";
        }
        case Type::Lua: {
            const LuaRef& ref = std::get<LuaRef>(data_);
            lua_State* L = ref.State();
            return L ? lua_typename(L, ref.Type()) : "nil";
        }
    }
    // Reached only when no case matches, as with a variant left valueless by a throwing
    // assignment.
    return "nil";
}

// The variant's own comparison treats different alternatives as unequal, so numbers are compared
// as doubles first: Integer 1 equals Number 1.0. Other types must match in both type and content,
// so a Vec2 never equals a Vec3.
bool operator==(const Value& a, const Value& b) {
    if (a.IsNumber() && b.IsNumber()) return a.AsNumber() == b.AsNumber();
    return a.data_ == b.data_;
}

}  // namespace engine::lua
