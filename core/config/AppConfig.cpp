/*
 * Joins folder and server addresses from roots held by PathConst, the engine and ServerUrl.
 * Nothing is cached, so a root changed at run time shows in the next call. The functions only
 * build strings and do not check that a folder exists.
 */
#include "core/config/AppConfig.h"

#include "core/config/LuaConst.h"
#include "core/config/PathConst.h"
#include "engine/Application.h"

namespace game {

using engine::Application;
using engine::RuntimePlatform;

std::string AppConfig::UpdateResPath() {
    return PathConst::UpdateResPath();
}

std::string AppConfig::ProjectPath() {
    return PathConst::ProjectPath();
}

std::string AppConfig::luajitPath() {
    return PathConst::luajitPath();
}

// ProjectPath already ends in a slash: a project in /work/ gives /work/ExportAssets/ followed by
// osDir.
std::string AppConfig::OutputPath() {
    return ProjectPath() + "ExportAssets/" + LuaConst::osDir;
}

std::string AppConfig::streamingAssetsPath() {
    return Application::streamingAssetsPath + LuaConst::osDir;
}

std::string AppConfig::RemoteUrl() {
    return ServerUrl + LuaConst::osDir;
}

std::string AppConfig::AppContentPath() {
    // Android keeps packaged assets inside the application archive, so its answer is a jar address
    // and not a plain file path.
    switch (Application::platform) {
        case RuntimePlatform::Android:
            return "jar:file://" + Application::dataPath + "!/assets/";
        case RuntimePlatform::IPhonePlayer:
            return Application::dataPath + "/Raw/";
        default:
            return Application::dataPath + "/StreamingAssets/";
    }
}

std::vector<std::string> AppConfig::ExportLuaPaths() {
    return {LuaConst::bindingLuaDir(), LuaConst::bindingBaseLuaDir(), LuaConst::logicLuaDir()};
}

std::vector<std::string> AppConfig::ExportResPaths() {
    // Each name starts with a slash because UpdateResPath ends without one: /data/Res and /Anim
    // give /data/Res/Anim.
    static const char* const kFolders[] = {"/Anim",   "/AnimControll", "/Atlas",    "/bg",      "/Font",       "/Frame",
                                           "/Map",    "/Material",     "/Model",    "/Prefabs", "/Scriptable", "/Level",
                                           "/Shader", "/Sounds",       "/UIEffect", "/Version"};
    std::string root = UpdateResPath();
    std::vector<std::string> paths;
    for (const char* folder : kFolders) paths.push_back(root + folder);
    return paths;
}

}  // namespace game
