/*
 * Exposes five UI component classes to Lua under the names scripts use, so changing a string here
 * breaks the scripts that name it. PuzzleAnim and the message dispatchers are not bound here; they
 * reach listeners through MessageCenter.
 */
#include "engine/Texture2D.h"
#include "engine/lua/Binding.h"
#include "engine/lua/LuaState.h"
#include "ui/AnimEventRelays.h"
#include "ui/Image2.h"
#include "ui/SmallHolders.h"
#include "ui/UiLua.h"

namespace game {

// The animation relays, holders and mirrored images the screens' scripts drive.
void RegisterAnimEventRelaysLua(engine::lua::LuaState& lua) {
    // The event handlers are not bound: scripts receive their codes through SetCallback.
    lua.Class<DialogeAnimEvent>("DialogeAnimEvent")
        .Base<engine::Behaviour>()
        .Method("Play", &DialogeAnimEvent::Play)
        .Method("Hide", &DialogeAnimEvent::Hide)
        .Method("SetCallback", &DialogeAnimEvent::SetCallback);
    // The component empties mCallBack when it runs it, so a script has to assign it again for each
    // play.
    lua.Class<DailyAniCallBack>("DailyAniCallBack")
        .Base<engine::Behaviour>()
        .Method("AniCompleteCallBack", &DailyAniCallBack::AniCompleteCallBack)
        .Field("IsCompleteAni", &DailyAniCallBack::IsCompleteAni)
        .Field("mCallBack", &DailyAniCallBack::mCallBack);
    lua.Class<BingTexture2D>("BingTexture2D").Base<engine::Behaviour>().Field("tex", &BingTexture2D::tex);
    // Flips go through getter and setter, not a bare field.
    lua.Class<Image2>("Image2")
        .Base<engine::Image>()
        .Property("FlipHorizontal", &Image2::FlipHorizontal, &Image2::SetFlipHorizontal)
        .Property("FlipVertical", &Image2::FlipVertical, &Image2::SetFlipVertical);
    lua.Class<RawImage2>("RawImage2")
        .Base<engine::RawImage>()
        .Property("FlipHorizontal", &RawImage2::FlipHorizontal, &RawImage2::SetFlipHorizontal)
        .Property("FlipVertical", &RawImage2::FlipVertical, &RawImage2::SetFlipVertical);
}

}  // namespace game
