/*
 * Drives the start-up screen from the updater's callbacks: messages go to one text, while a
 * progress value sets the bar's fill, the percentage text and the marker's place together. The
 * widget references come from the scene data or, for a copy, from the clone map, and Start then
 * blanks the display. Unset references are skipped, so a scene may leave out some of the widgets.
 */
#include "core/panels/UpdateScreen.h"

#include <cmath>
#include <cstdio>

#include "core/config/GameConfig.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"

namespace game {
namespace {

void SetText(const engine::Ref<engine::Text>& ref, const std::string& text) {
    if (engine::Text* t = ref.Get()) t->text = text;
}

}  // namespace

void UpdateScreen::Register() {
    engine::ComponentRegistry::Register<UpdateScreen>("UpdateScreen");
}

std::string UpdateScreen::PercentText(float progress) {
    // Scaling by 10000 before rounding keeps two decimals of the percentage: 0.12349 becomes
    // 1234.9, then 1235, then 12.35.
    const double percent = std::round(static_cast<double>(progress) * 10000.0) / 100.0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", percent);
    std::string text = buf;
    // At most two decimals, none written when they are zero: 50%, 12.3%, 12.35%.
    text.erase(text.find_last_not_of('0') + 1);
    // The decimal point stops the zero trimming, so "100.00" becomes "100." and then "100" without
    // losing its own zeros.
    if (text.back() == '.') text.pop_back();
    // A tiny negative progress rounds to negative zero, which prints as "-0.00" and is trimmed to
    // "-0".
    if (text == "-0") text = "0";
    return text + "%";
}

void UpdateScreen::Deserialize(const engine::SerializedObject& fields) {
    // A field absent from the data keeps the value it already has.
    if (fields.Has("version")) version = fields.ReadComponent<engine::Text>("version");
    if (fields.Has("progressImage")) progressImage = fields.ReadComponent<engine::Image>("progressImage");
    if (fields.Has("progressText")) progressText = fields.ReadComponent<engine::Text>("progressText");
    if (fields.Has("perText")) perText = fields.ReadComponent<engine::Text>("perText");
    if (fields.Has("proEffect")) proEffect = fields.ReadObject("proEffect");
}

void UpdateScreen::OnCloned(const engine::CloneMap& map) {
    // The copy constructor leaves these references on the source's widgets; remapping points them
    // at the clone's own.
    version = map.Remap(version);
    progressImage = map.Remap(progressImage);
    progressText = map.Remap(progressText);
    perText = map.Remap(perText);
    proEffect = map.Remap(proEffect);
}

void UpdateScreen::Start() {
    // Any message or percentage written before Start runs is wiped here; the bar's fill is left as
    // it was.
    SetText(perText, "");
    SetText(progressText, "");
    SetText(version, "");
    if (engine::GameObject* marker = proEffect.Get()) marker->SetActive(false);
}

void UpdateScreen::OnMessage(const std::string& msg) {
    SetText(progressText, msg);
}

void UpdateScreen::OnProgress(float progress) {
    engine::Image* bar = progressImage.Get();
    if (bar) bar->fillAmount = progress;
    SetText(perText, PercentText(progress));
    engine::GameObject* marker = proEffect.Get();
    if (!marker) return;
    const engine::RectTransform* rect = bar ? bar->rectTransform() : nullptr;
    const float width = rect ? rect->rect().width : 0.0f;
    engine::Transform* t = marker->transform();
    const glm::vec3 at = t->localPosition();
    // Progress is used unclamped as a fraction of the bar's width: 400 wide at 0.25 puts x at 100.
    // Without a bar the width is 0 and the marker stays at x 0.
    t->SetLocalPosition({width * progress, at.y, at.z});
    // At 1% or less the marker is hidden.
    marker->SetActive(progress > 0.01f);
}

void UpdateScreen::OnVersion(int ver) {
    // The number is not displayed; it only goes to the current configuration as the resource
    // version.
    SetText(version, "");
    GameConfigSdk::Current().SetResVersion(ver);
}

}  // namespace game
