/*
 * Creates and caches the framework's root object and hangs the core managers on it. Instance
 * supplies the component, StartFramework then adds the managers, and the per-frame Update
 * dispatches the exit message on Escape.
 */
#include "core/boot/LuaMain.h"

#include "core/boot/StartupServices.h"
#include "core/content/Assets.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/lua/LuaManager.h"
#include "core/panels/UIManager.h"
#include "core/record/LocalDataManager.h"
#include "core/resources/ResManager.h"
#include "core/resources/SceneLoader.h"
#include "core/sound/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/Input.h"

namespace game {
namespace {
engine::Ref<LuaMain> instance;
}

LuaMain* LuaMain::Instance() {
    // Falls back from the cached reference to a scene search, and creates the object only when
    // both come up empty.
    if (LuaMain* live = instance.Get()) return live;
    if (LuaMain* found = engine::FindObjectOfType<LuaMain>()) {
        instance = found;
        return found;
    }
    engine::GameObject* go = engine::GameObject::Create("LuaMain");
    engine::DontDestroyOnLoad(go);
    instance = go->AddComponent<LuaMain>();
    return instance.Get();
}

void LuaMain::Awake() {
    instance = this;
}

void LuaMain::StartFramework() {
    if (isStarted) return;
    // Set before the managers are added, so a nested call returns at once instead of adding a
    // second set.
    isStarted = true;
    engine::GameObject* go = gameObject();
    go->AddComponent<LuaFramework::ResManager>();
    go->AddComponent<LuaFramework::UIManager>();
    go->AddComponent<LuaManager>();
    go->AddComponent<LuaFramework::SoundManager>();
    StartupServices::Current().AddHttpManager(*go);
    go->AddComponent<LuaFramework::SceneLoader>();
    go->AddComponent<LocalDataManager>();
    go->AddComponent<Assets>();
}

void LuaMain::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) MessageCenter::Dispatch(MsgKey::OnExitGame);
}

}  // namespace game
