/*
 * Owns a Lua VM and funnels script calls into PCall, which adds a traceback, logs failures and
 * limits nesting. The constructor opens the VM, stores this object in the registry, and then
 * installs bindings, module loader and libraries. From reads that registry entry back, which is
 * how C callbacks and LuaRef reach the owner. DoFile and require both read scripts through
 * ReadSource, and the lookups by name share PushPath.
 */
#include "engine/lua/LuaState.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/lua/LuaHeaders.h"

#include "engine/Log.h"
#include "engine/lua/Binding_private.h"
#include "engine/lua/Libraries.h"
#include "engine/lua/Stack.h"

namespace engine::lua {
namespace {

// Message handler of the protected call: the error text plus a traceback.
int Traceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    if (!message) {
        // An error can be any value: tables and userdata get a chance to describe themselves, and
        // otherwise only the type is reported.
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) {
            message = lua_tostring(L, -1);
        } else {
            message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    // Level 1 starts the traceback at the function that raised the error, leaving out this
    // handler.
    luaL_traceback(L, L, message, 1);
    return 1;
}

int TooDeep(lua_State* L) {
    return luaL_error(L, "calls from C++ into Lua nested deeper than %d (a script that calls itself through C++?)",
                      LuaState::kMaxCallDepth);
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;  // a folder is no script
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Returns 1 with the chunk (or a "not found" note) pushed, or -1 with a load
// error pushed.
int LoadModule(lua_State* L) {
    LuaState* state = LuaState::From(L);
    std::string name = lua_tostring(L, 1);
    // "ui.Panel" becomes "ui/Panel.lua", the form the source reader expects.
    for (char& c : name) {
        if (c == '.') c = '/';
    }
    name += ".lua";
    std::optional<std::string> source = state->ReadSource(name);
    if (!source) {
        std::string note = "\n\tno source '" + name + "'";
        // require collects the strings its loaders return and shows them together if no loader
        // finds the module.
        lua_pushlstring(L, note.data(), note.size());
        return 1;
    }
    // The leading "@" tells Lua that the chunk name is a file name, so messages read
    // "ui/Panel.lua:12:".
    std::string chunk = "@" + name;
    return luaL_loadbuffer(L, source->data(), source->size(), chunk.c_str()) == 0 ? 1 : -1;
}

int LoadModuleImpl(lua_State* L) {
    luaL_checkstring(L, 1);
    int result = 0;
    {
        // lua_error may jump out without running destructors, so the strings live in LoadModule
        // and are gone before the error is raised here. An exception from the source reader
        // becomes a Lua error too.
        try {
            result = LoadModule(L);
        } catch (const std::exception& e) {
            lua_pushstring(L, e.what());
            result = -1;
        }
    }
    return result < 0 ? lua_error(L) : 1;
}

void InstallModuleLoader(lua_State* L) {
    // Before the file loaders, after package.preload.
    lua_getglobal(L, "table");
    lua_getfield(L, -1, "insert");
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_remove(L, -2);
    // Calls table.insert(package.loaders, 2, LoadModuleImpl): slot 1 is the preload loader, and
    // the later ones move down by one.
    lua_pushinteger(L, 2);
    lua_pushcfunction(L, LoadModuleImpl);
    lua_call(L, 3, 0);
    lua_pop(L, 1);
}

}  // namespace

LuaState::LuaState() {
    detail::ClassesChanged();
    L_ = luaL_newstate();
    if (!L_) {
        Debug::LogError("Lua: cannot create the VM");
        return;
    }
    static std::atomic<std::uint64_t> nextSerial{1};
    // Serials start at 1, which leaves 0 to a token that belongs to no VM.
    token_ = std::make_shared<VmToken>(VmToken{L_, this, nextSerial++});
    luaL_openlibs(L_);
    // Must come before the steps below: code that runs from here on can find this object through
    // From only once the entry exists.
    lua_pushlightuserdata(L_, detail::ToLight(&detail::kStateKey));
    lua_pushlightuserdata(L_, this);
    lua_rawset(L_, LUA_REGISTRYINDEX);
    detail::InitBindings(L_);
    detail::InitValues(L_);
    InstallModuleLoader(L_);
    PreloadLibraries(L_);
}

LuaState::~LuaState() {
    detail::ClassesChanged();
    if (!L_) return;
    // References and callbacks released while the VM closes must not touch it.
    token_->L = nullptr;
    token_->owner = nullptr;
    lua_close(L_);
    L_ = nullptr;
}

// Coroutines share the registry of their VM, so this works from any of them. The result is null
// when the entry is absent.
LuaState* LuaState::From(lua_State* L) {
    if (!L) return nullptr;
    lua_pushlightuserdata(L, detail::ToLight(&detail::kStateKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* state = static_cast<LuaState*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return state;
}

bool LuaState::PCall(int nargs, int nresults) {
    if (!L_) return false;
    // Index of the function: with 5 values on the stack and 2 arguments, it is 3.
    int base = lua_gettop(L_) - nargs;
    // With the limit at 200, calls at depths 0 to 199 run and the next nested one is refused.
    if (callDepth_ >= kMaxCallDepth) {
        // Called instead of the function, so that the refusal is a Lua error
        // with a traceback like any other.
        lua_settop(L_, base - 1);
        lua_pushcfunction(L_, TooDeep);
        nargs = 0;
    }
    lua_pushcfunction(L_, Traceback);
    // The handler goes under the function, which moves up to base + 1. Removing the handler after
    // the call lets the results, or the error message, start at base, where the function was.
    lua_insert(L_, base);
    ++callDepth_;
    int status = lua_pcall(L_, nargs, nresults, base);
    // lua_pcall reports a Lua error as a status and returns here, so the count comes down after
    // failures too.
    --callDepth_;
    lua_remove(L_, base);
    if (status == 0) return true;
    const char* message = lua_tostring(L_, -1);
    Debug::LogError(std::string("Lua error: ") + (message ? message : "(no message)"));
    lua_pop(L_, 1);
    // Keeps the stack the same height as after a success, so callers can pop their results either
    // way. LUA_MULTRET is negative and pushes nothing.
    for (int i = 0; i < nresults; ++i) lua_pushnil(L_);
    return false;
}

bool LuaState::DoString(std::string_view code, std::string_view chunkName) {
    if (!L_) return false;
    // The view need not end in a null character, but the C API needs one, hence the copy.
    std::string name(chunkName);
    // A syntax error appears here, before anything runs, and so is logged without a traceback. Run
    // errors are logged by PCall.
    if (luaL_loadbuffer(L_, code.data(), code.size(), name.c_str()) != 0) {
        const char* message = lua_tostring(L_, -1);
        Debug::LogError(std::string("Lua: cannot load ") + name + ": " + (message ? message : ""));
        lua_pop(L_, 1);
        return false;
    }
    return PCall(0, 0);
}

bool LuaState::DoFile(const std::string& name) {
    std::optional<std::string> source = ReadSource(name);
    if (!source) {
        Debug::LogError("Lua: cannot open " + name);
        return false;
    }
    return DoString(*source, "@" + name);
}

void LuaState::SetSourceReader(SourceReader reader) {
    reader_ = std::move(reader);
}

std::optional<std::string> LuaState::ReadSource(const std::string& name) const {
    // Setting an empty reader brings back reading files by path.
    if (reader_) return reader_(name);
    return ReadFileBytes(name);
}

void LuaState::PushPath(std::string_view name) {
    // Leaves exactly one value on the stack. For "Game.OnStart" it starts with the globals table,
    // replaces it with Game, then replaces that with OnStart. A step through something that is not
    // a table ends in nil, and an empty name gives the globals table itself.
    lua_pushvalue(L_, LUA_GLOBALSINDEX);
    while (!name.empty()) {
        size_t dot = name.find('.');
        std::string_view segment = name.substr(0, dot);
        if (!lua_istable(L_, -1)) {
            lua_pop(L_, 1);
            lua_pushnil(L_);
            return;
        }
        lua_pushlstring(L_, segment.data(), segment.size());
        lua_rawget(L_, -2);
        lua_remove(L_, -2);
        if (dot == std::string_view::npos) break;
        name.remove_prefix(dot + 1);
    }
}

bool LuaState::HasFunction(std::string_view name) {
    if (!L_) return false;
    PushPath(name);
    bool found = lua_isfunction(L_, -1);
    lua_pop(L_, 1);
    return found;
}

CallResult LuaState::CallPushed(int argsBase, const std::vector<Value>& args) {
    // [argsBase] function
    for (const Value& arg : args) detail::PushValue(L_, arg);
    CallResult result;
    result.ok = PCall(static_cast<int>(args.size()), LUA_MULTRET);
    // The call consumed the function and its arguments, so the results run from argsBase to the
    // top. After a failure nothing is there and the list stays empty.
    for (int i = argsBase, top = lua_gettop(L_); i <= top; ++i) result.values.push_back(detail::GetValue(L_, i));
    lua_settop(L_, argsBase - 1);
    return result;
}

CallResult LuaState::CallFunction(std::string_view name, const std::vector<Value>& args) {
    if (!L_) return {};
    int base = lua_gettop(L_) + 1;
    PushPath(name);
    if (!lua_isfunction(L_, -1)) {
        lua_settop(L_, base - 1);
        Debug::LogError("Lua function not found: " + std::string(name));
        return {};
    }
    return CallPushed(base, args);
}

CallResult LuaState::Call(const LuaRef& function, const std::vector<Value>& args) {
    if (!L_) return {};
    int base = lua_gettop(L_) + 1;
    // An empty reference, or one of another VM, pushes nil and so ends in the error branch below.
    function.Push(L_);
    if (!lua_isfunction(L_, -1)) {
        lua_settop(L_, base - 1);
        Debug::LogError("Lua: call of a value that is not a function");
        return {};
    }
    return CallPushed(base, args);
}

LuaRef LuaState::GetFunction(std::string_view name) {
    if (!L_) return {};
    PushPath(name);
    LuaRef function;
    if (lua_isfunction(L_, -1)) {
        // FromStack takes its own copy, so the pop below applies to the function and to the nil of
        // a failed lookup alike.
        function = LuaRef::FromStack(L_, -1);
    } else {
        Debug::LogError("Lua function not found: " + std::string(name));
    }
    lua_pop(L_, 1);
    return function;
}

bool LuaState::OpenLibrary(std::string_view name) {
    return L_ && lua::OpenLibrary(L_, name);
}

void LuaState::Enum(std::string_view name, std::initializer_list<std::pair<std::string_view, std::int64_t>> values) {
    SetEnum(name, std::vector<std::pair<std::string_view, std::int64_t>>(values));
}

void LuaState::SetEnum(std::string_view name, const std::vector<std::pair<std::string_view, std::int64_t>>& values) {
    if (!L_) return;
    lua_createtable(L_, 0, static_cast<int>(values.size()));
    for (const auto& [key, value] : values) {
        // If a name occurs twice, the later value wins.
        lua_pushlstring(L_, key.data(), key.size());
        lua_pushnumber(L_, static_cast<lua_Number>(value));
        lua_rawset(L_, -3);
    }
    std::string path(name);
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        lua_setglobal(L_, path.c_str());
        return;
    }
    // A nested enum ("Foo.Kind") goes into the existing table "Foo".
    PushPath(std::string_view(path).substr(0, dot));
    // The stack now holds the enum table with its would-be parent above it, so both are popped on
    // failure.
    if (!lua_istable(L_, -1)) {
        lua_pop(L_, 2);
        Debug::LogError("Lua: no table for enum " + path);
        return;
    }
    std::string last = path.substr(dot + 1);
    lua_pushlstring(L_, last.data(), last.size());
    // With parent and key above it, the enum table is at -3; after this push, -3 is the parent,
    // which receives the entry.
    lua_pushvalue(L_, -3);
    lua_rawset(L_, -3);
    lua_pop(L_, 2);
}

void LuaState::CollectGarbage() {
    if (L_) lua_gc(L_, LUA_GCCOLLECT, 0);
}

}  // namespace engine::lua
