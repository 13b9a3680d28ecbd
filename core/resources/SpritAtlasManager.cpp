#include "core/resources/SpritAtlasManager.h"

#include "core/log/LogCtrl.h"
#include "engine/ComponentRegistry.h"

namespace game::LuaFramework {

void SpritAtlasManager::Register() {
    engine::ComponentRegistry::Register<SpritAtlasManager>("SpritAtlasManager");
}

void SpritAtlasManager::Awake() {
    instance = this;
    // The engine stand-in raises no late-bound atlas request yet; once it
    // does, OnAtlasRequested is subscribed here.
}

void SpritAtlasManager::OnAtlasRequested(const std::string& tag, const AtlasAction& /*action*/) {
    LogCtrl::Log(engine::lua::Value("===========================SpritAtlasManager OnAtlasRequested tag=" + tag));
}

}  // namespace game::LuaFramework
