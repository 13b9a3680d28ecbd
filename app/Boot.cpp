/*
 * Gathers in one place everything that must be known by name or hooked in before the boot scene
 * loads. Component types come first and last, with the Lua registrations and the installed
 * services between them. It keeps no state of its own and only calls the registration functions of
 * the other modules.
 */
#include "app/Boot.h"

#include "app/BootLog.h"
#include "avatar/AvatarComponents.h"
#include "avatar/AvatarLua.h"
#include "core/boot/StartGame.h"
#include "core/config/DeviceOrientationListener.h"
#include "core/config/GameConfig.h"
#include "core/config/RPAssetMgr.h"
#include "core/content/BundleDownloader.h"
#include "core/content/NetworkMonitor.h"
#include "core/content/UIDownload.h"
#include "core/content/Updater.h"
#include "core/lua/LuaBehaviour.h"
#include "core/lua/LuaManager.h"
#include "core/panels/UpdateScreen.h"
#include "core/resources/ResManager.h"
#include "core/resources/SceneLoader.h"
#include "core/resources/SpritAtlasManager.h"
#include "engine/Button.h"
#include "engine/ComponentRegistry.h"
#include "engine/EngineComponents.h"
#include "engine/Image.h"
#include "match/level/BoardLua.h"
#include "match/level/CompleteAniEvent.h"
#include "match/pieces/Item.h"
#include "match/play/LevelSoundInterval.h"
#include "match/play/MatchComponents.h"
#include "match/play/PlayLua.h"
#include "sdk/App.h"
#include "sdk/SDKMgr.h"
#include "sdk/SdkLua.h"
#include "tools/ToolComponents.h"
#include "ui/DOLocalMoveTween.h"
#include "ui/EventTriggerListener.h"
#include "ui/TestGraphicRaycaster.h"
#include "ui/UiComponents.h"
#include "ui/UiLua.h"

namespace game {

// A component type left out here cannot be found by its name when a scene or template file asks
// for it, so a new one needs its line in this list or in one of the group functions it calls.
void RegisterPlayerTypes() {
    engine::RegisterEngineComponents();
    // The string is the key that files use, and it is independent of the C++ name: renaming the
    // class must leave it as it is.
    engine::ComponentRegistry::Register<BootLog>("BootLog");
    GameConfig::Register();
    StartGame::Register();
    Updater::Register();
    NetworkMonitor::Register();
    BundleDownloader::Register();
    LuaFramework::ResManager::Register();
    UIDownload::Register();
    LuaBehaviour::Register();
    RPAssetMgr::Register();
    DeviceOrientationListener::Register();
    LuaFramework::SpritAtlasManager::Register();
    DOLocalMoveTween::Register();
    TestGraphicRaycaster::Register();
    RegisterUiComponents();
    RegisterAvatarComponents();
    RegisterMatchComponents();
    CompleteAniEvent::Register();
    RegisterToolComponents();
    EventTriggerListener::Install();
    // Only the addresses of these functions are handed over; none of them is called here, so no
    // Lua state is needed yet.
    LuaManager::AddRegistration(&RegisterBoardLua);
    LuaManager::AddRegistration(&RegisterSdkLua);
    LuaManager::AddRegistration(&RegisterPlayLua);
    LuaManager::AddRegistration(&RegisterUiLua);
    LuaManager::AddRegistration(&RegisterAvatarLua);
    LuaManager::AddRegistration(&RegisterToolsLua);
    InstallAvatarRenderHook();
    AddFurRenderFeature();
    InstallSdkServices();
    InstallLevelSoundInterval();
    App::Register();
    UpdateScreen::Register();
    LuaFramework::SceneLoader::Register();
    engine::ComponentRegistry::Register<engine::Image>("Image");
    engine::ComponentRegistry::Register<engine::Button>("Button");
}

}  // namespace game
