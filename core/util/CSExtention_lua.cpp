#include "core/util/CSExtention.h"
#include "engine/lua/Binding.h"

namespace game {

// The three extension operations scripts call on engine objects:
// group:SetVisible(b), image:AutoScale(w), image:GetAutoScaleSize(w).
void RegisterCSExtentionLua(engine::lua::LuaState& lua) {
    lua.Class<engine::CanvasGroup>("CanvasGroup").Method("SetVisible", [](engine::CanvasGroup& group, bool visible) {
        CSExtention::SetVisible(&group, visible);
    });
    lua.Class<engine::Image>("Image")
        .Method("AutoScale", [](engine::Image& image, float width) { CSExtention::AutoScale(&image, width); })
        .Method("GetAutoScaleSize",
                [](const engine::Image& image, float width) { return CSExtention::GetAutoScaleSize(&image, width); });
}

}  // namespace game
