#include "core/lua/CoreLua.h"
#include "core/content/FileDownlloader.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterFileDownlloaderLua(engine::lua::LuaState& lua) {
    lua.Class<FileDownlloader>("FileDownlloader")
        .Static("StartUp", &FileDownlloader::StartUp)
        .Static("Stop", &FileDownlloader::Stop)
        .Static("IsDownloading", &FileDownlloader::IsDownloading)
        .Static("unZipFile", &FileDownlloader::unZipFile)
        .Static("IsHasUnzipFile", &FileDownlloader::IsHasUnzipFile)
        .Static("OnClearDownFile", &FileDownlloader::OnClearDownFile)
        .Static("SetCallback", &FileDownlloader::SetCallback);
}

}  // namespace game
