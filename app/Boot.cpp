#include "app/Boot.h"

#include "app/BootLog.h"
#include "core/BundleDownloader.h"
#include "core/DeviceOrientationListener.h"
#include "core/GameConfig.h"
#include "core/LuaBehaviour.h"
#include "core/LuaManager.h"
#include "core/NetworkMonitor.h"
#include "core/RPAssetMgr.h"
#include "core/ResManager.h"
#include "core/SceneLoader.h"
#include "core/SpritAtlasManager.h"
#include "core/StartGame.h"
#include "core/UIDownload.h"
#include "core/UpdateScreen.h"
#include "core/Updater.h"
#include "engine/Button.h"
#include "engine/ComponentRegistry.h"
#include "engine/EngineComponents.h"
#include "engine/Image.h"
#include "match/board/BoardLua.h"
#include "match/pieces/Item.h"
#include "sdk/SDKMgr.h"
#include "tools/FPSShow.h"
#include "ui/DOLocalMoveTween.h"
#include "ui/EventTriggerListener.h"
#include "ui/TestGraphicRaycaster.h"

namespace game {

void RegisterPlayerTypes() {
    engine::RegisterEngineComponents();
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
    Item::Register();
    RegisterToolComponents();
    EventTriggerListener::Install();
    LuaManager::AddRegistration(&RegisterBoardLua);
    InstallSdkServices();
    UpdateScreen::Register();
    LuaFramework::SceneLoader::Register();
    engine::ComponentRegistry::Register<engine::Image>("Image");
    engine::ComponentRegistry::Register<engine::Button>("Button");
}

}  // namespace game
