#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/lua/ClassInfo.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/Value.h"

struct lua_State;

namespace engine::lua {

template <class T>
class ClassBuilder;

/// What a call into Lua gave back.
struct CallResult {
    bool ok = false;
    std::vector<Value> values;
    explicit operator bool() const { return ok; }
};

/// Owns one LuaJIT VM: the standard libraries, the extension libraries as
/// preload entries, the binding core (class tables, object handles, shared
/// arrays, the global `IsNull`) and the one protected-call path into Lua.
/// Main thread only.
class LuaState {
public:
    /// Reads a script's bytes by name ("Main.lua", "ui/Panel.lua"); nothing
    /// when it does not exist.
    using SourceReader = std::function<std::optional<std::string>(const std::string& name)>;

    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    /// The main state; null only when the VM could not be created.
    lua_State* L() const { return L_; }
    /// The owner of the VM that `L` (or a coroutine of it) belongs to.
    static LuaState* From(lua_State* L);
    /// Cleared when the VM closes: what late references and callbacks check.
    std::shared_ptr<VmToken> Token() const { return token_; }

    /// How deep calls into Lua may nest (Lua calling C++ calling Lua ...).
    static constexpr int kMaxCallDepth = 200;

    /// The one protected call: calls the function below `nargs` arguments on
    /// the main stack. On error logs the message with a traceback once
    /// (engine error log), leaves `nresults` nils (none for LUA_MULTRET) and
    /// returns false. Nested deeper than kMaxCallDepth, the function is not
    /// called and that is the error.
    bool PCall(int nargs, int nresults);

    /// Runs a chunk of source text; false (logged) on a syntax or run error.
    bool DoString(std::string_view code, std::string_view chunkName = "=chunk");
    /// Runs a script read through the source reader; false (logged) when it is
    /// missing or fails.
    bool DoFile(const std::string& name);
    /// Where DoFile and `require` read scripts; the default reads files by path.
    void SetSourceReader(SourceReader reader);
    /// The script's bytes through the source reader.
    std::optional<std::string> ReadSource(const std::string& name) const;

    /// Calls a global function by name ("Main", or dotted: "Game.OnStart").
    /// A missing function logs its absence and calls nothing.
    CallResult CallFunction(std::string_view name, const std::vector<Value>& args = {});
    /// Calls a referenced Lua function.
    CallResult Call(const LuaRef& function, const std::vector<Value>& args = {});
    /// The global function of that name (dotted allowed); empty and logged
    /// when there is none.
    LuaRef GetFunction(std::string_view name);
    /// True when a global function of that name exists (nothing logged).
    bool HasFunction(std::string_view name);

    /// Opens one extension library by module name into package.loaded (see
    /// Libraries.h); false (logged) for an unknown name or a failed open.
    bool OpenLibrary(std::string_view name);

    /// Starts or extends the registration of class T under the global `name`
    /// (dotted names nest in existing tables). Defined in ClassBuilder.h.
    template <class T>
    ClassBuilder<T> Class(std::string_view name);

    /// Sets the global table `name` of integer constants (an enumeration).
    void Enum(std::string_view name, std::initializer_list<std::pair<std::string_view, std::int64_t>> values);
    template <class E>
    void Enum(std::string_view name, std::initializer_list<std::pair<std::string_view, E>> values) {
        std::vector<std::pair<std::string_view, std::int64_t>> ints;
        for (const auto& [key, value] : values) ints.emplace_back(key, static_cast<std::int64_t>(value));
        SetEnum(name, ints);
    }

    /// Runs a full garbage collection.
    void CollectGarbage();

    ClassRegistry& Classes() { return classes_; }

private:
    void SetEnum(std::string_view name, const std::vector<std::pair<std::string_view, std::int64_t>>& values);
    /// Pushes the value at a dotted global path (nil when absent), raw access only.
    void PushPath(std::string_view name);
    CallResult CallPushed(int argsBase, const std::vector<Value>& args);

    lua_State* L_ = nullptr;
    int callDepth_ = 0;
    std::shared_ptr<VmToken> token_;
    SourceReader reader_;
    ClassRegistry classes_;
};

}  // namespace engine::lua
