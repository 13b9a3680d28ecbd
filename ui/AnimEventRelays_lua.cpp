#include "engine/Texture2D.h"
#include "engine/lua/Binding.h"
#include "engine/lua/LuaState.h"
#include "ui/AnimEventRelays.h"
#include "ui/SmallHolders.h"
#include "ui/UiLua.h"

namespace game {

// The animation relays and holders the screens' scripts drive.
void RegisterAnimEventRelaysLua(engine::lua::LuaState& lua) {
    lua.Class<DialogeAnimEvent>("DialogeAnimEvent")
        .Base<engine::Behaviour>()
        .Method("Play", &DialogeAnimEvent::Play)
        .Method("Hide", &DialogeAnimEvent::Hide)
        .Method("SetCallback", &DialogeAnimEvent::SetCallback);
    lua.Class<DailyAniCallBack>("DailyAniCallBack")
        .Base<engine::Behaviour>()
        .Method("AniCompleteCallBack", &DailyAniCallBack::AniCompleteCallBack)
        .Field("IsCompleteAni", &DailyAniCallBack::IsCompleteAni)
        .Field("mCallBack", &DailyAniCallBack::mCallBack);
    lua.Class<BingTexture2D>("BingTexture2D").Base<engine::Behaviour>().Field("tex", &BingTexture2D::tex);
}

}  // namespace game
