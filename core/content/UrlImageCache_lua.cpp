#include "core/content/UrlImageCache.h"
#include "core/lua/CoreLua.h"
#include "engine/lua/Binding.h"

namespace game {

// The cache's operations are members of the resource manager's API; this
// exposes what they deliver.
void RegisterUrlImageCacheLua(engine::lua::LuaState& lua) {
    lua.Class<engine::Texture2D>("Texture2D")
        .Field("name", &engine::Texture2D::name)
        .Property("width", &engine::Texture2D::width)
        .Property("height", &engine::Texture2D::height);
}

}  // namespace game
