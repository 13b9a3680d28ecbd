#include "tools/FPSShow.h"

#include <cstdio>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Time.h"
#include "tools/PocoManager.h"

namespace game {

std::string FPSShow::Label() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "FPS: %.1f", static_cast<double>(fps));
    return buffer;
}

void FPSShow::Awake() {
    engine::Application::targetFrameRate = 60;
    since_ = engine::Time::realtimeSinceStartup();
}

void FPSShow::Update() {
    ++frames_;
    const float now = engine::Time::realtimeSinceStartup();
    const float elapsed = now - since_;
    if (elapsed < 0.01f) return;
    fps = static_cast<float>(frames_) / elapsed;
    frames_ = 0;
    since_ = now;
}

void RegisterToolComponents() {
    engine::ComponentRegistry::Register<FPSShow>("FPSShow");
    engine::ComponentRegistry::Register<PocoManager>("PocoManager");
}

}  // namespace game
