#include "ui/LUtils.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/CameraStack.h"
#include "engine/GameObject.h"

namespace game {

LUtils::DateTime LUtils::ConvertIntDateTime(double seconds) {
    // Year 9999 is about 2.5e11 seconds away: beyond that (or NaN) is no date.
    constexpr double kLimit = 2.5e11;
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLimit) return DateTime{};
    return DateTime{DateTime::duration{std::llround(seconds * 1e7)}};
}

std::int64_t LUtils::GetSystemSecond() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void LUtils::SortCameraByDepth() {
    engine::Camera* main = engine::Camera::main();
    if (!main) return;
    if (auto* stack = main->GetComponent<engine::CameraStack>()) stack->SortByDepth();
}

}  // namespace game
