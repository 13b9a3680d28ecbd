/*
 * Binds static functions of the downloader to a script class, so Lua calls them without an
 * instance and by their C++ names. Reset and the public fields are left out of this table.
 */
#include "core/content/FileDownlloader.h"
#include "core/lua/CoreLua.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterFileDownlloaderLua(engine::lua::LuaState& lua) {
    lua.Class<FileDownlloader>("FileDownlloader")
        .Static("StartUp", engine::lua::Fn<&FileDownlloader::StartUp>)
        .Static("Stop", engine::lua::Fn<&FileDownlloader::Stop>)
        .Static("IsDownloading", engine::lua::Fn<&FileDownlloader::IsDownloading>)
        .Static("unZipFile", engine::lua::Fn<&FileDownlloader::unZipFile>)
        .Static("IsHasUnzipFile", engine::lua::Fn<&FileDownlloader::IsHasUnzipFile>)
        .Static("OnClearDownFile", engine::lua::Fn<&FileDownlloader::OnClearDownFile>)
        .Static("SetCallback", engine::lua::Fn<&FileDownlloader::SetCallback>);
}

}  // namespace game
