#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/PersistentCall.h"

namespace engine {
class Button;
class Dropdown;
class GameObject;
class Image;
class InputField;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

class BaseMsg;

/// The match scene's developer panel: level jumps and steps, restart and
/// quit, tutorial reset, board mask and post-processing switches, drop odds,
/// and an element a tap turns a board piece into. Shown only in test mode
/// (GameConfig::UseTestModel). While the spot-the-difference screen is open,
/// level jumps go to the scripts ("GoToFindLevel", "SkipFindLevel").
class TestMain : public engine::MonoBehaviour, public engine::PersistentCallReceiver {
public:
    TestMain() = default;
    TestMain(const TestMain&) = default;

    engine::Ref<engine::Transform> itemRoot;
    engine::Ref<engine::RectTransform> settingRoot;
    engine::Ref<engine::RectTransform> GMRoot;
    engine::Ref<engine::Image> imgSelect;
    engine::Ref<engine::InputField> ifLevelChange;
    engine::Ref<engine::Dropdown> dpFlyEase;
    engine::Ref<engine::Button> btnConfig;
    engine::Ref<engine::Text> txtBtn1;
    engine::Ref<engine::Text> txtBtn2;
    engine::Ref<engine::GameObject> gmRoot;
    engine::Ref<engine::GameObject> gmPanel;

    int levelId = 1;
    bool settingOn = false;
    bool GMOn = false;

    void OnClickStart();
    void OnClickSetting();
    void OnClikcCreatePool();
    void OnClickItem(const std::string& indexStr);
    void OnClickGM();
    void OnClickPrev();
    void OnClickNext();
    void OnClickQuit();
    void OnClickReset();
    void OnClickClearGuide();
    void OnClickRandom();
    void OnClickTest();
    void OnClickSceneCamera();
    void OnLevelChangeValueChanged(const std::string& value);
    void TestModelChange(BaseMsg& msg);
    void LevelChanged(BaseMsg& msg);

    /// Calls the handler of that name (what the scene's buttons name); false
    /// for a name that is none of them.
    bool CallHandler(const std::string& method, const std::string& argument);
    /// The template's button calls: the handlers by name (CallHandler).
    bool OnPersistentCall(const std::string& method, const std::string& argument) override {
        return CallHandler(method, argument);
    }

    /// Each value of an enumeration with `count` values from 0, with its name.
    template <class E, std::size_t N>
    static std::map<int, std::string> GetEnumDic(const char* const (&names)[N]) {
        std::map<int, std::string> out;
        for (std::size_t i = 0; i < N; ++i) out[static_cast<int>(static_cast<E>(i))] = names[i];
        return out;
    }

    /// The editor's references, as object references.
    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyTestModel();
    static bool FindScreenOpen();
    static std::optional<int> WholeNumber(const std::string& text);
    void SlidePanel(engine::RectTransform* panel, float x, bool closeGmPanel);
};

}  // namespace game
