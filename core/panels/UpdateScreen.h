#pragma once

#include <string>

#include "core/content/Updater.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace game {

/// The start-up update screen: shows the updater's messages and progress in
/// its texts, a filled bar and a marker travelling along the bar.
/// Scene type name "UpdateScreen".
class UpdateScreen : public engine::MonoBehaviour, public IUpdater {
public:
    UpdateScreen() = default;
    UpdateScreen(const UpdateScreen&) = default;

    static void Register();
    /// The percentage text of a progress (0.1235 gives "12.35%").
    static std::string PercentText(float progress);

    engine::Ref<engine::Text> version;
    engine::Ref<engine::Image> progressImage;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::Text> perText;
    engine::Ref<engine::GameObject> proEffect;

    void OnStart() override {}
    void OnMessage(const std::string& msg) override;
    void OnProgress(float progress) override;
    void OnVersion(int ver) override;
    void OnClear() override {}
    void OnComplete(bool) override {}

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Start() override;
};

}  // namespace game
