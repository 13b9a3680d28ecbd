#include "sdk/HttpManager.h"

#include "engine/Object.h"
#include "sdk/HttpProxy.h"

namespace game::LuaFramework {
namespace {
engine::Ref<HttpManager> live;
}

HttpManager* HttpManager::instance() { return live.Get(); }

void HttpManager::Awake() { live = this; }

void HttpManager::Update() { HttpProxy::Instance().Update(); }

}  // namespace game::LuaFramework
