/*
 * Exposes the download component to Lua, binding both the calls that scripts make and the
 * updater's event handlers; scripts reach them through these name strings, so changing one breaks
 * the scripts that use it.
 */
#include "core/content/UIDownload.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterUIDownloadLua(engine::lua::LuaState& lua) {
    lua.Class<UIDownload>("UIDownload")
        .Method("InitDownlloader", &UIDownload::InitDownlloader)
        .Method("IsDownloading", &UIDownload::IsDownloading)
        .Method("AddListener", &UIDownload::AddListener)
        .Method("RemoveListener", &UIDownload::RemoveListener)
        .Method("OnStart", &UIDownload::OnStart)
        .Method("OnMessage", &UIDownload::OnMessage)
        .Method("OnProgress", &UIDownload::OnProgress)
        .Method("OnVersion", &UIDownload::OnVersion)
        .Method("OnClear", &UIDownload::OnClear)
        .Method("OnComplete", &UIDownload::OnComplete);
}

}  // namespace game
