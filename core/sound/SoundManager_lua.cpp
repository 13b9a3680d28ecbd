/*
 * Binds the sound manager's script-facing calls to Lua under the class name SoundManager. Calls
 * with default arguments are wrapped in one lambda per argument count, while calls with a single
 * signature are bound directly. Everything forwards to the class-level operations except
 * ReloadConfig, which is bound as an instance method and is reached through the instance property.
 */
#include <string>

#include "core/lua/CoreLua.h"
#include "core/sound/SoundManager.h"
#include "engine/lua/Binding.h"

namespace game {

using LuaFramework::SoundManager;

// The short overloads leave arguments out, so the defaults in SoundManager.h decide:
// PlaySound(clip) plays at volume 1.0 without repeating, PlayBgSound(clip) at 0.5. A changed
// default reaches scripts from there, but an added parameter needs another overload here.
void RegisterSoundManagerLua(engine::lua::LuaState& lua) {
    // Optional arguments are overloads by count; a nil loop id means none.
    lua.Class<SoundManager>("SoundManager")
        .Base<engine::Behaviour>()
        .StaticProperty("instance", &SoundManager::Instance, &SoundManager::SetInstance)
        .StaticField("soundRoot", &SoundManager::soundRoot)
        .Method("ReloadConfig", &SoundManager::ReloadConfig)
        .Static("PlaySound", [](const std::string& clip) { return SoundManager::PlaySound(clip); })
        .Static("PlaySound",
                [](const std::string& clip, float volume) { return SoundManager::PlaySound(clip, volume); })
        .Static("PlaySound", [](const std::string& clip, float volume,
                                int loopTimes) { return SoundManager::PlaySound(clip, volume, loopTimes); })
        .Static("PlaySound",
                [](const std::string& clip, float volume, int loopTimes, const engine::lua::Value& loopID) {
                    // The id is taken as a raw script value and turned into text exactly as
                    // StopSound does it, so both calls arrive at the same timer name.
                    return SoundManager::PlaySound(clip, volume, loopTimes, loopID.IsNil() ? "" : loopID.ToString());
                })
        .Static("StopSound", [] { SoundManager::StopSound(); })
        .Static(
            "StopSound",
            [](const engine::lua::Value& loopID) { SoundManager::StopSound(loopID.IsNil() ? "" : loopID.ToString()); })
        .Static("PlayRainbowSound", engine::lua::Fn<&SoundManager::PlayRainbowSound>)
        .Static("StopRainbowSound", engine::lua::Fn<&SoundManager::StopRainbowSound>)
        .Static("PlayBgSound", [](const std::string& clip) { return SoundManager::PlayBgSound(clip); })
        .Static("PlayBgSound",
                [](const std::string& clip, float volume) { return SoundManager::PlayBgSound(clip, volume); })
        .Static("StopBgSound", [] { SoundManager::StopBgSound(); })
        .Static("StopBgSound", [](const std::string& clip) { SoundManager::StopBgSound(clip); })
        .Static("SetBgSound", engine::lua::Fn<&SoundManager::SetBgSound>)
        .Static("ClearAllSound", [] { SoundManager::ClearAllSound(); })
        .Static("ClearAllSound", [](bool onlySound) { SoundManager::ClearAllSound(onlySound); })
        .Static("UnloadSound", engine::lua::Fn<&SoundManager::UnloadSound>);
}

}  // namespace game
