/*
 * Exposes LocalSetting to Lua as a class that scripts construct themselves, with its settings as
 * read-write properties and its actions as methods. LoginType passes through the nullable-text
 * helpers, so an absent value reads as nil; the other members bind straight to the C++ ones.
 */
#include "core/lua/CoreLua.h"
#include "core/record/LocalSetting.h"
#include "core/record/RecordLua_private.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterLocalSettingLua(engine::lua::LuaState& lua) {
    lua.Class<LocalSetting>("LocalSetting")
        .Constructor<>()
        .Property("SoundOn", &LocalSetting::SoundOn, &LocalSetting::SetSoundOn)
        .Property("MusicOn", &LocalSetting::MusicOn, &LocalSetting::SetMusicOn)
        .Property("ShakeOn", &LocalSetting::ShakeOn, &LocalSetting::SetShakeOn)
        .Property("SignOn", &LocalSetting::SignOn, &LocalSetting::SetSignOn)
        .Property(
            "LoginType", [](const LocalSetting& self) { return detail::TextToLua(self.LoginType()); },
            [](LocalSetting& self, const engine::lua::Value& value) {
                // The label goes into the ScriptError raised for a value that is neither nil, text
                // nor number.
                self.SetLoginType(detail::TextFromLua(value, "LocalSetting.LoginType"));
            })
        .Property("PlayTimeStamp", &LocalSetting::PlayTimeStamp, &LocalSetting::SetPlayTimeStamp)
        .Method("SetTimeStamp", &LocalSetting::SetTimeStamp)
        .Method("CheckPackDownloaded", &LocalSetting::CheckPackDownloaded)
        .Method("SaveSetting", &LocalSetting::SaveSetting);
}

}  // namespace game
