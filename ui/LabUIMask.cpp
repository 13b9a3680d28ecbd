/*
 * Start measures the element once, so this class does not follow later moves or resizes.
 */
#include "ui/LabUIMask.h"

#include "engine/Log.h"
#include "ui/MyUIParticleMask.h"

namespace game {

void LabUIMask::Start() {
    MyUIParticleMask::WriteRect(*gameObject(), MyUIParticleMask::WorldRect(*gameObject()));
    engine::Debug::Log("初始化特效层级");
}

}  // namespace game
