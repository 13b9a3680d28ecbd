/*
 * Starts the SDK host from a text asset named in the scene, then removes its own component whether
 * or not the start worked.
 */
#include "sdk/App.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SerializedObject.h"
#include "engine/TextAsset.h"
#include "sdk/GameSDKBehaviour.h"

namespace game {

void App::Register() {
    engine::ComponentRegistry::Register<App>("App");
}

void App::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("proCfg", proCfg);
    fields.Read("Lua", Lua);
}

void App::Awake() {
    // An empty path, an asset that fails to load and an asset without text all end as an empty
    // string, so one check covers the three.
    const auto* config = proCfg.empty() ? nullptr : engine::Resources::TryLoad<engine::TextAsset>(proCfg);
    const std::string text = config ? config->text() : std::string();
    if (text.empty()) {
        engine::Debug::LogError("没有检测到启动配置,启动GameSDK失败,请检查[proCfg]是否赋值");
    } else {
        GameSDKBehaviour::StartUp(text, Lua);
    }
    StartCoroutine(RemoveSelf());
}

engine::Routine App::RemoveSelf() {
    co_await engine::WaitForSeconds{1.0f};
    // Destroys only this component; the game object stays.
    if (auto* app = gameObject()->GetComponent<App>()) engine::Destroy(app);
}

}  // namespace game
