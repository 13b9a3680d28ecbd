#include "engine/CameraStack.h"

#include <cmath>
#include <utility>

#include "engine/GameObject.h"

namespace engine {
namespace {

// "a before b". Not a strict weak ordering (0, 0.6 and 1.2 are pairwise
// "equal" only in part), so the sort below must not rely on one.
bool Before(const Ref<Camera>& a, const Ref<Camera>& b) {
    const Camera* ca = a.Get();
    const Camera* cb = b.Get();
    if (!ca) return false;
    if (!cb) return true;
    return std::trunc(ca->depth - cb->depth) < 0.0f;
}

}  // namespace

CameraStack* CameraStack::Of(Camera* camera) {
    if (!camera || !camera->gameObject()) return nullptr;
    if (auto* stack = camera->gameObject()->GetComponent<CameraStack>()) return stack;
    return camera->gameObject()->AddComponent<CameraStack>();
}

void CameraStack::SortByDepth() {
    // Insertion sort: stable and well defined for any comparison.
    for (std::size_t i = 1; i < cameras.size(); ++i) {
        for (std::size_t j = i; j > 0 && Before(cameras[j], cameras[j - 1]); --j) {
            std::swap(cameras[j], cameras[j - 1]);
        }
    }
}

}  // namespace engine
