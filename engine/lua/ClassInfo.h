#pragma once

// The binding core's data: one ClassInfo per C++ type seen by a VM, and the
// userdata layout of a pushed object. Only the binding templates and
// ClassRuntime.cpp use these directly; class registrations go through
// ClassBuilder.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"

struct lua_State;

namespace engine::lua {

struct ClassInfo;

/// One callable form of a method, constructor or static function.
struct Overload {
    int arity = 0;          // fixed parameters, self included
    bool variadic = false;  // a trailing VarArgs takes the rest
    std::function<int(lua_State*)> score;   // -1 when the arguments do not fit, higher fits better
    std::function<int(lua_State*)> invoke;  // pushes the results and returns their count; may throw
    std::string signature;                  // "(Foo, integer)" for error messages
};

/// All overloads of one name; a Lua closure holds it as its upvalue.
struct OverloadSet {
    std::string name;  // "Foo.Bar" for error messages
    std::vector<Overload> overloads;
};

/// A getter pushes one value (self at index 1, none for statics); a setter
/// reads the value at index 3 (self or the class table at 1, key at 2).
using Accessor = std::function<int(lua_State*)>;

struct Member {
    Accessor getter;
    Accessor setter;
};

/// Script misuse found by a binding (wrong type, read-only field): the binding
/// core turns it into a Lua error with this message.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ClassInfo {
    std::string name;
    bool registered = false;   // Class<T>() was called (not just seen on a push)
    bool isObject = false;     // derives from engine::Object: pushed as a handle
    ClassInfo* base = nullptr;
    void* (*upcast)(void*) = nullptr;           // pointer of this class to pointer of `base`
    void* (*fromObject)(Object*) = nullptr;     // engine objects: checked downcast
    void (*destroy)(void*) = nullptr;           // deletes a Lua-owned instance
    std::map<std::string, Member, std::less<>> members;  // instance fields and properties
    std::map<std::string, Member, std::less<>> statics;  // static properties
    std::map<std::string, std::unique_ptr<OverloadSet>, std::less<>> methods;  // by name, stable addresses
    int classTable = -2;  // registry ref of the global class table (LUA_NOREF until registered)
    int metatable = -2;   // registry ref of the instances' metatable
};

/// The userdata of a pushed object.
struct Box {
    ClassInfo* cls = nullptr;
    void* ptr = nullptr;  // a `cls` pointer; for engine objects only while Lua owns it
    ObjectId id;          // engine objects: resolved on every access
    bool owned = false;   // Lua owns it and deletes it when collected
};

/// The per-VM class table: ClassInfo by C++ type.
class ClassRegistry {
public:
    /// The class of `type`, created (unregistered, named `name`) on first sight.
    ClassInfo& Get(std::type_index type, std::string_view name);
    /// The class of `type`, or null when never seen.
    ClassInfo* Find(std::type_index type) const;

private:
    std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> classes_;
};

namespace detail {

/// The box at `index`, or null when it is not one of ours.
Box* ToBox(lua_State* L, int index);
/// The box's object as a `target` pointer; null when dead or not a `target`.
/// `dead` (optional) tells the two apart.
void* Resolve(const Box& box, const ClassInfo* target, bool* dead = nullptr);
/// Pushes a (non-engine) object pointer; the same pointer gives the same userdata.
void PushPointer(lua_State* L, ClassInfo& cls, void* ptr, bool owned);
/// Pushes an engine object as a handle (nil when null); the same object gives
/// the same userdata.
void PushHandle(lua_State* L, ClassInfo& cls, Object* object, void* ownedPtr = nullptr);
/// The class of `type`, created on first sight.
ClassInfo& ClassOf(lua_State* L, std::type_index type, const char* fallbackName);
ClassInfo* FindClass(lua_State* L, std::type_index type);
/// Builds the metatable and global table of a class being registered.
void RegisterClass(lua_State* L, ClassInfo& cls);
/// Adds an overload under `name` to the class table (methods, statics and
/// constructors all live there; instances look them up through it).
void AddMethod(lua_State* L, ClassInfo& cls, std::string_view name, Overload overload);
/// Sets `name` in the class table to the value on top of the stack (popped).
void SetClassValue(lua_State* L, ClassInfo& cls, std::string_view name);
/// Pushes the class table.
void PushClassTable(lua_State* L, const ClassInfo& cls);
/// Calls `fn` and turns a C++ exception into a Lua error. `fn` itself must
/// not raise Lua errors (it may throw ScriptError instead).
int RunGuarded(lua_State* L, int (*fn)(lua_State*));
int RunGuarded(lua_State* L, const std::function<int(lua_State*)>& fn);
/// Short Lua-side name of the value at `index` ("number", "string", "Foo").
std::string ArgTypeName(lua_State* L, int index);

}  // namespace detail

}  // namespace engine::lua
