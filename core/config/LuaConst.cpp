/*
 * Builds the Lua folder paths on each call from Application's current folders, so nothing is
 * cached.
 */
#include "core/config/LuaConst.h"

#include "engine/Application.h"

namespace game {

using engine::Application;

std::string LuaConst::logicLuaDir() {
    return Application::dataPath + "/Lua";
}

std::string LuaConst::localABPath() {
    return Application::persistentDataPath + "/LuaRes";
}

std::string LuaConst::luaResDir() {
    return Application::persistentDataPath + "/" + osDir + "/Lua";
}

// The one path here that ends in a slash: a persistent folder "/data" gives
// "/data/Android/Lua/mobdebug/". The other functions leave the separator to the caller.
std::string LuaConst::zbsDir() {
    return luaResDir() + "/mobdebug/";
}

std::string LuaConst::bindingLuaDir() {
    return Application::dataPath + "/Binding/Lua";
}

std::string LuaConst::bindingBaseLuaDir() {
    return Application::dataPath + "/Binding/BaseLua";
}

std::string LuaConst::bindingToolsDir() {
    return Application::dataPath + "/Binding/Tools";
}

}  // namespace game
