#pragma once

// Shared by the binding core's .cpp files: registry keys (the addresses of
// these bytes, pushed as light userdata) and set-up hooks.

struct lua_State;

namespace engine::lua::detail {

inline const char kStateKey = 0;            // registry: the owning LuaState
inline const char kObjectCacheKey = 0;      // registry: weak table, handle index / pointer -> userdata
inline const char kArrayCacheKey = 0;       // registry: weak table, vector pointer -> array userdata
inline const char kArrayMetaKey = 0;        // registry: metatable of shared arrays
inline const char kHolderMetaKey = 0;       // registry: metatable of C++ value holders
inline const char kLookupFactoriesKey = 0;  // registry: the makers of the lookup closures

/// Creates the caches and metatables above and the global `IsNull`.
void InitBindings(lua_State* L);
void InitValues(lua_State* L);

/// Pushes registry[key].
void PushRegistry(lua_State* L, const char* key);
/// Sets registry[key] to a new table with weak values.
void NewWeakRegistryTable(lua_State* L, const char* key);

/// A registry key as the light userdata Lua takes.
inline void* ToLight(const void* key) {
    return const_cast<void*>(key);
}

}  // namespace engine::lua::detail
