#pragma once

// The binding core's data: one ClassInfo per C++ type seen by a VM, and the
// userdata layout of a pushed object. Only the binding templates and
// ClassRuntime.cpp use these directly; class registrations go through
// ClassBuilder.

#include <atomic>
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

/// One callable form of a method, constructor or static function. The
/// function pointers know the callable's type; `callable` holds it.
struct Overload {
    int arity = 0;                                         // fixed parameters, self included
    bool variadic = false;                                 // a trailing VarArgs takes the rest
    const ClassInfo* self = nullptr;                       // methods: the class of the object parameter
    int (*score)(lua_State*, const Overload&) = nullptr;   // -1 when the arguments do not fit, higher fits better
    int (*invoke)(lua_State*, const Overload&) = nullptr;  // pushes the results and returns their count; may throw
    int (*direct)(lua_State*) = nullptr;                   // the whole call when the name has only this form
    std::shared_ptr<const void> callable;
    std::string signature;     // "(Foo, integer)" for error messages
    const void* vm = nullptr;  // the VM the overload was made for (see VmOf)
};

/// All overloads of one name; the Lua closure of the name holds it as its
/// upvalue.
struct OverloadSet {
    std::string name;  // "Foo.Bar" for error messages
    std::vector<Overload> overloads;
};

/// What a field or property getter or setter closure holds as its upvalue.
/// A getter pushes one value (self at index 1; none for statics); a setter
/// reads the value at index 3 (self or the class table at 1, key at 2).
struct Accessor {
    std::string what;                 // "Foo.bar" for error messages
    const ClassInfo* self = nullptr;  // instance members: the class of the object
    std::shared_ptr<const void> callable;
};

/// Which accessors a member name has, for error messages.
struct MemberFlags {
    bool readable = false;
    bool writable = false;
};

/// Script misuse found by a binding (wrong type, read-only field): the binding
/// core turns it into a Lua error with this message.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Registry references of a class's Lua tables (LUA_NOREF until made).
struct ClassTables {
    int classTable = -2;     // the global class table
    int metatable = -2;      // the instances' metatable
    int members = -2;        // what instances find by name: methods, statics, constants (base chain by __index)
    int getters = -2;        // name -> getter closure
    int setters = -2;        // name -> setter closure, false when read-only
    int staticGetters = -2;  // the same for static properties
    int staticSetters = -2;
    int objectCache = -2;  // the VM's pushed-object cache (the same table for every class)
};

struct ClassInfo {
    std::string name;
    bool registered = false;  // Class<T>() was called (not just seen on a push)
    bool isObject = false;    // derives from engine::Object: pushed as a handle
    ClassInfo* base = nullptr;
    void* (*upcast)(void*) = nullptr;                         // pointer of this class to pointer of `base`
    void* (*fromObject)(Object*) = nullptr;                   // engine objects: checked downcast
    void (*destroy)(void*) = nullptr;                         // deletes a Lua-owned instance
    std::map<std::string, MemberFlags, std::less<>> members;  // instance fields and properties
    std::map<std::string, MemberFlags, std::less<>> statics;  // static properties
    std::map<std::string, std::unique_ptr<OverloadSet>, std::less<>> methods;  // by name, stable addresses
    std::vector<std::unique_ptr<Accessor>> accessors;                          // stable addresses, held by closures
    ClassTables tables;
};

/// The userdata of a pushed object.
struct Box {
    const void* tag = nullptr;  // marks the userdata as a Box
    ClassInfo* cls = nullptr;
    void* ptr = nullptr;         // a `cls` pointer; engine objects: valid while `id` resolves
    ObjectId id;                 // engine objects: checked on every access
    bool owned = false;          // Lua owns it and deletes it when collected
    std::shared_ptr<void> keep;  // shared ownership of `ptr`, given up when collected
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

/// Moves whenever a VM opens or closes or a class is made or registered, so
/// the per-type lookups the binding templates keep (ClassOf, MostDerived)
/// know to look again.
inline std::atomic<unsigned> classEpoch{0};
inline void ClassesChanged() {
    classEpoch.fetch_add(1, std::memory_order_relaxed);
}

/// Its address marks a userdata as a Box.
inline const char kBoxTag = 0;

/// The box at `index`, or null when it is not one of ours.
Box* ToBox(lua_State* L, int index);
/// The box's object as a `target` pointer; null when dead or not a `target`.
/// `dead` (optional) tells the two apart.
void* Resolve(const Box& box, const ClassInfo* target, bool* dead = nullptr);
/// The object at `index` as a `target` pointer, or null (see Resolve).
void* ResolveAt(lua_State* L, int index, const ClassInfo& target, bool* dead = nullptr);
/// The object at index 1 as a `target` pointer; raises a Lua error when it is
/// dead or not a `target`.
void* CheckSelf(lua_State* L, const ClassInfo& target);
/// Pushes a (non-engine) object pointer; the same pointer gives the same userdata.
void PushPointer(lua_State* L, ClassInfo& cls, void* ptr, bool owned);
/// Pushes `ptr` lent for one call: a live userdata of it when there is one
/// (null returned), else a new borrowed one, returned so that the lender can
/// end the loan (point it at a copy it then owns, or at null).
Box* PushBorrowed(lua_State* L, ClassInfo& cls, void* ptr);
/// Pushes an engine object as a handle (nil when null); the same object gives
/// the same userdata.
void PushHandle(lua_State* L, ClassInfo& cls, Object* object, void* ownedPtr = nullptr);
/// PushHandle from a method's own entry: every method closure holds the
/// object cache as upvalue 2, reached at `cache` without a registry look-up.
void PushHandleVia(lua_State* L, ClassInfo& cls, Object* object, int cache);
/// The upvalue of the method closures that holds the object cache.
inline constexpr int kMethodCacheUpvalue = 2;
/// The class of `type`, created on first sight.
ClassInfo& ClassOf(lua_State* L, std::type_index type, const char* fallbackName);
ClassInfo* FindClass(lua_State* L, std::type_index type);
/// Builds the metatable and global table of a class being registered.
void RegisterClass(lua_State* L, ClassInfo& cls);
/// Makes `base` the registered base of `cls`: its members show through.
void SetBase(lua_State* L, ClassInfo& cls, ClassInfo& base);
/// Adds an overload under `name` to the class table (methods, statics and
/// constructors all live there, and instances find them there).
void AddMethod(lua_State* L, ClassInfo& cls, std::string_view name, Overload overload);
/// Sets the getter and setter (either may be null: none) of a field or
/// property; `statics` for static properties.
void SetAccessors(lua_State* L, ClassInfo& cls, std::string_view name, bool statics, int (*getter)(lua_State*),
                  std::unique_ptr<Accessor> getterData, int (*setter)(lua_State*),
                  std::unique_ptr<Accessor> setterData);
/// Sets `name` in the class table to a Raw function (its stack checked where
/// checks are on).
void AddRaw(lua_State* L, ClassInfo& cls, std::string_view name, int (*fn)(lua_State*));
/// Sets `name` in the class table to the value on top of the stack (popped).
void SetClassValue(lua_State* L, ClassInfo& cls, std::string_view name);
/// Pushes the class table.
void PushClassTable(lua_State* L, const ClassInfo& cls);
/// Pushes `message` prefixed with the script position.
void PushWhere(lua_State* L, const std::string& message);
/// Raises the error of a call that no overload of `set` takes (or of a
/// destroyed object as its first argument).
int RaiseCallError(lua_State* L, const OverloadSet& set);
/// Calls `fn` and turns a C++ exception into a Lua error. `fn` itself must
/// not raise Lua errors (it may throw ScriptError instead).
int RunGuarded(lua_State* L, int (*fn)(lua_State*));
/// Short Lua-side name of the value at `index` ("number", "string", "Foo").
std::string ArgTypeName(lua_State* L, int index);

}  // namespace detail

}  // namespace engine::lua
