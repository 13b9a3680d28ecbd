/*
 * Answers small stateless requests about the clock, the transform tree, object layers, grey state,
 * clipboard text and digests. Null objects end a call early, with null where a result is due.
 * Digest work is delegated to LMD5 and the icon folder to PathConst, so these members only adapt
 * arguments and error text.
 */
#include "ui/LUtils.h"

// Time, hierarchy, layers, clipboard and digests. Cameras, images and files
// have their own source files (LUtils_Camera, LUtils_Image, LUtils_File).

#include <cmath>

#include "core/config/PathConst.h"
#include "engine/GUIUtility.h"
#include "engine/LayerMask.h"
#include "engine/Renderer.h"
#include "ui/LMD5.h"
#include "ui/UIGray.h"

namespace game {

// Reads the wall clock, which can be set back, so the difference of two calls may be negative.
std::int64_t LUtils::GetSystemTicks() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t LUtils::GetSystemSecond() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

LUtils::DateTime LUtils::ConvertIntDateTime(double seconds) {
    // Year 9999 is about 2.5e11 seconds away: beyond that (or NaN) is no date.
    constexpr double kLimit = 2.5e11;
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLimit) return DateTime{};
    // The cast drops what is below 100 ns: 1.5 s becomes 15,000,000 units. At the limit the
    // product is 2.5e18, still under the int64 maximum of about 9.2e18, so the range check must
    // come first.
    return DateTime{DateTime::duration{static_cast<std::int64_t>(seconds * 1e7)}};
}

engine::Transform* LUtils::FindChild(engine::Transform* parent, const std::string& name) {
    if (!parent) return nullptr;
    if (parent->gameObject()->name == name) return parent;
    // Depth first: a match deep under the first child wins over a direct child further on.
    for (engine::Transform* child : parent->Children()) {
        if (engine::Transform* found = FindChild(child, name)) return found;
    }
    return nullptr;
}

void LUtils::ChangeSceneLayer(engine::GameObject* target, int layer) {
    if (!target) return;
    for (engine::Renderer* renderer : target->GetComponentsInChildren<engine::Renderer>()) {
        renderer->gameObject()->layer = layer;
    }
}

void LUtils::ChangeSceneLayer(engine::GameObject* target, const std::string& layerName) {
    ChangeSceneLayer(target, engine::LayerMask::NameToLayer(layerName));
}

void LUtils::SetNodeGray(engine::Component* component, bool gray) {
    if (!component) return;
    // The component may itself be the UIGray; otherwise one on the same object is used. One is
    // added even when `gray` is false.
    auto* uiGray = dynamic_cast<UIGray*>(component);
    if (!uiGray) uiGray = component->GetComponent<UIGray>();
    if (!uiGray) uiGray = component->gameObject()->AddComponent<UIGray>();
    uiGray->SetIsGray(gray);
}

void LUtils::CopyString(const std::string& text) {
    engine::GUIUtility::systemCopyBuffer = text;
}

std::string LUtils::md5(const std::string& text) {
    return LMD5::StirngToMD5(text, false);
}

std::optional<std::string> LUtils::md5file(const std::string& path, std::string* error) {
    std::string cause;
    std::optional<std::string> digest = LMD5::FileToMD5(path, false, &cause);
    if (!digest && error) *error = "md5file() fail, error:" + cause;
    return digest;
}

std::string LUtils::IconPath() {
    return PathConst::IconPath();
}

}  // namespace game
