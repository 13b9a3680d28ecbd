/*
 * Carries out the developer panel's actions on the running match. Button calls arrive by name
 * through CallHandler, while the level field and two messages are hooked up in OnEnable and
 * released in OnDisable. The current level lives in the user data: the handlers that change it
 * store the new number first, then OnClickStart loads whatever is stored. The two sliding panels
 * keep their state in settingOn and GMOn and move through SlidePanel. Managers and scene
 * references may be absent, so they are checked before use.
 */
#include "tools/TestMain.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <memory>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "core/lua/LuaManager.h"
#include "core/pools/ObjectPooler.h"
#include "core/record/LocalDataManager.h"
#include "core/resources/SceneLoader.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/CloneMap.h"
#include "engine/Dropdown.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "engine/UniversalAdditionalCameraData.h"
#include "match/level/LoadLevelMgr.h"
#include "match/play/LevelManager.h"

namespace game {
namespace {

// The tweening package's easing functions, by numeric value.
const char* const kEaseNames[] = {"Linear",    "InQuad", "OutQuad", "InOutQuad", "InSine",    "OutSine",
                                  "InOutSine", "InBack", "OutBack", "InOutBack", "InOutFlash"};

// Null when there is no LocalDataManager, so callers have to check the result.
GameUserInfo* UserInfo() {
    LocalDataManager* manager = LocalDataManager::instance();
    return manager ? manager->UserInfo() : nullptr;
}

// Falls back to 1, the lowest level, when there is no user data.
int PlayerLevel() {
    const GameUserInfo* user = UserInfo();
    return user ? user->Level() : 1;
}

void SetPlayerLevel(int level) {
    if (GameUserInfo* user = UserInfo()) user->SetLevel(level);
}

// Tweens one coordinate of `target` from where it is when the tween starts to `end`.
void TweenX(engine::Object* target, std::function<float()> read, std::function<void(float)> write, float end,
            float duration, float delay, engine::Action onComplete) {
    engine::TweenDef def;
    def.target = target;
    def.duration = duration;
    def.delay = delay;
    // Shared by both callbacks: onStart fills it when the tween begins and apply reads it at each
    // step. A float captured by value would leave apply with 0.
    auto from = std::make_shared<float>(0.0f);
    def.onStart = [read, from, end](bool) {
        *from = read();
        return end - *from;
    };
    // Linear blend from the start value to end: from 100 to 300, p = 0.25 writes 150.
    def.apply = [write, from, end](float p) { write(*from + (end - *from) * p); };
    def.onComplete = std::move(onComplete);
    engine::Tween::Start(std::move(def));
}

template <class T>
engine::Ref<T> ReadRef(const engine::SerializedObject& fields, const char* key, const engine::Ref<T>& current) {
    // An absent key keeps the current reference; a present one replaces it with whatever
    // ReadComponent returns.
    if (!fields.Has(key)) return current;
    return engine::Ref<T>(fields.ReadComponent<T>(key));
}

}  // namespace

void TestMain::Deserialize(const engine::SerializedObject& fields) {
    // Stored as an object, used as a transform. A missing key or a null object leaves itemRoot as
    // it was.
    if (fields.Has("itemRoot"))
        if (engine::GameObject* go = fields.ReadObject("itemRoot")) itemRoot = go->transform();
    settingRoot = ReadRef(fields, "settingRoot", settingRoot);
    GMRoot = ReadRef(fields, "GMRoot", GMRoot);
    imgSelect = ReadRef(fields, "imgSelect", imgSelect);
    ifLevelChange = ReadRef(fields, "ifLevelChange", ifLevelChange);
    dpFlyEase = ReadRef(fields, "dpFlyEase", dpFlyEase);
    btnConfig = ReadRef(fields, "btnConfig", btnConfig);
    txtBtn1 = ReadRef(fields, "txtBtn1", txtBtn1);
    txtBtn2 = ReadRef(fields, "txtBtn2", txtBtn2);
    // Not the same as GMRoot: gmRoot is the object ApplyTestModel switches with test mode, GMRoot
    // the panel OnClickGM slides.
    if (fields.Has("gmRoot")) gmRoot = fields.ReadObject("gmRoot");
    if (fields.Has("gmPanel")) gmPanel = fields.ReadObject("gmPanel");
}

// Covers each reference that Deserialize fills. A new reference needs a line in both methods, or a
// clone keeps the one copied from its source.
void TestMain::OnCloned(const engine::CloneMap& map) {
    itemRoot = map.Remap(itemRoot);
    settingRoot = map.Remap(settingRoot);
    GMRoot = map.Remap(GMRoot);
    imgSelect = map.Remap(imgSelect);
    ifLevelChange = map.Remap(ifLevelChange);
    dpFlyEase = map.Remap(dpFlyEase);
    btnConfig = map.Remap(btnConfig);
    txtBtn1 = map.Remap(txtBtn1);
    txtBtn2 = map.Remap(txtBtn2);
    gmRoot = map.Remap(gmRoot);
    gmPanel = map.Remap(gmPanel);
}

void TestMain::Awake() {
    // The marker stays hidden until OnClickItem chooses an element.
    if (engine::Image* marker = imgSelect.Get()) marker->gameObject()->SetActive(false);
    if (engine::Dropdown* eases = dpFlyEase.Get()) {
        std::vector<std::string> names;
        // The map iterates in key order, so an option's position equals its numeric value in
        // kEaseNames: option 8 is "OutBack".
        for (const auto& [value, name] : GetEnumDic<engine::Ease>(kEaseNames)) names.push_back(name);
        eases->ClearOptions();
        eases->AddOptions(names);
    }
    if (engine::InputField* input = ifLevelChange.Get()) input->SetText(std::to_string(PlayerLevel()));
    if (engine::Image* marker = imgSelect.Get()) {
        engine::Transform* t = marker->transform();
        // After a 1 s delay, moves the marker to local x = 3 over 1 s. The position is read afresh
        // at each step, so changes to y and z survive.
        TweenX(
            t, [t] { return t->localPosition().x; },
            [t](float x) {
                glm::vec3 at = t->localPosition();
                at.x = x;
                t->SetLocalPosition(at);
            },
            3.0f, 1.0f, 1.0f, {});
    }
}

void TestMain::OnEnable() {
    if (engine::InputField* input = ifLevelChange.Get())
        input->onEndEdit.AddListener(
            engine::Delegate<void(const std::string&)>::Bind(this, &TestMain::OnLevelChangeValueChanged));
    // OnDisable has to name the same message, object and method in order to remove these
    // listeners.
    MessageCenter::Add("TestModelChange", MsgListener::Bind(this, &TestMain::TestModelChange));
    MessageCenter::Add("LevelChanged", MsgListener::Bind(this, &TestMain::LevelChanged));
    // Messages sent while this component was disabled did not reach it, so the current mode is
    // applied at once.
    ApplyTestModel();
}

void TestMain::OnDisable() {
    // Drops the field's other runtime listeners too, not just the one added in OnEnable.
    if (engine::InputField* input = ifLevelChange.Get()) input->onEndEdit.RemoveAllListeners();
    MessageCenter::Remove("TestModelChange", MsgListener::Bind(this, &TestMain::TestModelChange));
    MessageCenter::Remove("LevelChanged", MsgListener::Bind(this, &TestMain::LevelChanged));
}

// Without a GameConfig, test mode counts as off. gmPanel follows GMOn instead of the mode, so the
// panel's open state survives a mode change.
void TestMain::ApplyTestModel() {
    const GameConfig* config = GameConfig::Instance();
    const bool testModel = config && config->UseTestModel;
    if (engine::Button* button = btnConfig.Get()) button->gameObject()->SetActive(testModel);
    if (engine::GameObject* root = gmRoot.Get()) root->SetActive(testModel);
    if (engine::GameObject* panel = gmPanel.Get()) panel->SetActive(GMOn);
}

void TestMain::TestModelChange(BaseMsg&) {
    ApplyTestModel();
}

void TestMain::LevelChanged(BaseMsg&) {
    if (engine::InputField* input = ifLevelChange.Get()) input->SetText(std::to_string(PlayerLevel()));
}

// Instantiated objects get the "(Clone)" suffix, so this finds a screen made from its template.
// Renaming the template would break the match.
bool TestMain::FindScreenOpen() {
    return engine::GameObject::Find("FindDifferGamePanel(Clone)") != nullptr;
}

// Reads the whole text as a decimal int, or returns nothing. Outer white space is ignored: " +12 "
// gives 12, while "", "12a" and "99999999999", which overflows a 32-bit int, give nothing.
std::optional<int> TestMain::WholeNumber(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over.
    if (begin < end && text[begin] == '+') ++begin;
    int value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // from_chars stops at the first character it can't use and still reports success; comparing
    // ptr with last is what rejects "12a".
    if (first == last || ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

void TestMain::OnLevelChangeValueChanged(const std::string& value) {
    const std::optional<int> number = WholeNumber(value);
    if (!number) return;
    // Levels start at 1.
    const int n = std::max(1, *number);
    // With that screen open the number goes to the script, and neither levelId nor the stored
    // level changes.
    if (FindScreenOpen()) {
        if (LuaManager* lua = LuaManager::Instance()) lua->CallFunction("GoToFindLevel", n);
        return;
    }
    levelId = n;
    // Ending an edit without changing the number must not restart the level.
    if (PlayerLevel() == n) return;
    SetPlayerLevel(n);
    OnClickStart();
}

// Loads the stored level, so a caller that wants another one has to store it first.
void TestMain::OnClickStart() {
    if (LevelManager* level = LevelManager::Ins()) level->LoadLevel(PlayerLevel(), nullptr);
}

void TestMain::OnClickPrev() {
    // Clamped at 1: going back from level 1 loads level 1 again.
    SetPlayerLevel(std::max(1, PlayerLevel() - 1));
    OnClickStart();
}

void TestMain::OnClickNext() {
    if (FindScreenOpen()) {
        if (LuaManager* lua = LuaManager::Instance()) lua->CallFunction("SkipFindLevel");
        return;
    }
    SetPlayerLevel(PlayerLevel() + 1);
    OnClickStart();
}

void TestMain::OnClickReset() {
    if (LevelManager* level = LevelManager::Ins()) level->ClearField(true);
}

void TestMain::OnClickQuit() {
    OnClickReset();
    if (LuaFramework::SceneLoader* loader = LuaFramework::SceneLoader::instance()) loader->UnloadScene(2);
}

// The two resets are independent: the guide level goes back to 0 even when no LoadLevelMgr exists.
void TestMain::OnClickClearGuide() {
    if (LoadLevelMgr* levels = LoadLevelMgr::Existing()) levels->ClearAllLevel();
    if (GameUserInfo* user = UserInfo()) user->SetGuideLevel(0);
}

void TestMain::OnClikcCreatePool() {
    ObjectPooler* pooler = ObjectPooler::Ins();
    // An existing objectPoolDic means the pools have been set up, so a further tap does not
    // preload them again.
    if (pooler && !pooler->objectPoolDic) pooler->PreloadPoolObject();
}

// Takes "<element id>_<button index>": "5_2" chooses element 5 and moves the marker to child 2 of
// itemRoot. Tapping the element already chosen clears the choice.
void TestMain::OnClickItem(const std::string& indexStr) {
    // Cuts at the first '_'. A second one ends up in the index part, which WholeNumber then
    // rejects; with none, both parts stay empty and the error is logged.
    const std::size_t cut = indexStr.find('_');
    const std::optional<int> chooseId = cut == std::string::npos ? std::nullopt : WholeNumber(indexStr.substr(0, cut));
    const std::optional<int> index = cut == std::string::npos ? std::nullopt : WholeNumber(indexStr.substr(cut + 1));
    if (!chooseId || !index) {
        engine::Debug::LogError("TestMain: '" + engine::Debug::Clip(indexStr) +
                                "' is not an element id and a button index joined by '_'");
        return;
    }
    LevelManager* level = LevelManager::Ins();
    if (!level) return;
    engine::Image* marker = imgSelect.Get();
    if (*chooseId == level->ChooseId) {
        // -1 marks that no element is chosen.
        level->ChooseId = -1;
        if (marker) marker->gameObject()->SetActive(false);
        return;
    }
    // Stored before the marker is checked, so choosing works without a marker image.
    level->ChooseId = *chooseId;
    if (!marker) return;
    marker->gameObject()->SetActive(true);
    engine::Transform* root = itemRoot.Get();
    // An index outside the children leaves the marker under its present parent.
    if (root && *index >= 0 && *index < root->childCount()) marker->transform()->SetParent(root->GetChild(*index));
    engine::Transform* t = marker->transform();
    // Clears any offset left from the old parent, so the marker sits on the new parent's origin.
    // glm::quat takes w first, which makes this the identity rotation.
    t->SetLocalPosition(glm::vec3(0.0f));
    t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->SetLocalScale(glm::vec3(1.0f));
}

// Moves the panel's anchored x to the given value over 0.5 s. With closeGmPanel, gmPanel is hidden
// only when the slide ends, so its content stays visible on the way out.
void TestMain::SlidePanel(engine::RectTransform* panel, float x, bool closeGmPanel) {
    engine::Action done;
    if (closeGmPanel) {
        done = [this] {
            // The callback is attached to opening slides as well, so GMOn decides at the end
            // whether the content goes.
            if (!GMOn)
                if (engine::GameObject* content = gmPanel.Get()) content->SetActive(false);
        };
    }
    TweenX(
        panel, [panel] { return panel->anchoredPosition.x; }, [panel](float v) { panel->anchoredPosition.x = v; }, x,
        0.5f, 0.0f, std::move(done));
}

void TestMain::OnClickSetting() {
    engine::RectTransform* panel = settingRoot.Get();
    // Finishes a slide still under way; otherwise the old and the new tween would both write the
    // same x.
    if (panel) engine::Tween::Kill(panel, true);
    settingOn = !settingOn;
    // Open is x = 0, closed is one width to the left: a panel 400 wide moves between 0 and -400.
    if (panel) SlidePanel(panel, settingOn ? 0.0f : -panel->rect().width, false);
}

void TestMain::OnClickGM() {
    engine::RectTransform* panel = GMRoot.Get();
    // Must come before GMOn flips. When a tap cuts an opening slide short, its completion callback
    // has to see GMOn still true, or it would hide the content before the closing slide starts.
    if (panel) engine::Tween::Kill(panel, true);
    GMOn = !GMOn;
    // Shown before the slide so that the content is visible while it moves in.
    if (GMOn)
        if (engine::GameObject* content = gmPanel.Get()) content->SetActive(true);
    // The reverse of the settings panel: open is minus the width, closed is 0.
    if (panel) SlidePanel(panel, GMOn ? -panel->rect().width : 0.0f, true);
}

void TestMain::OnClickRandom() {
    const LevelManager* level = LevelManager::Ins();
    // An empty rule set is turned away too, because begin() is dereferenced below.
    if (!level || !level->levelData || level->levelData->dropRules.empty()) {
        engine::Debug::LogWarning("TestMain: no running level with a drop rule");
        return;
    }
    std::string line = "design:";
    // Lists the rates of the first rule only, each as "(id:rate),", so the line ends in a comma.
    for (const auto& [id, rate] : level->levelData->dropRules.begin()->second.rates)
        line += "(" + std::to_string(id) + ":" + std::to_string(rate) + "),";
    LogCtrl::Log(line);
    LogCtrl::Log("game:");
}

void TestMain::OnClickTest() {
    const LevelManager* level = LevelManager::Ins();
    engine::SpriteRenderer* mask = level ? level->srMask.Get() : nullptr;
    if (!mask) return;
    mask->enabled = !mask->enabled;
    // The label names what the next tap will do: with the mask on, it offers to turn it off.
    if (engine::Text* label = txtBtn1.Get()) label->text = mask->enabled ? "关闭遮罩" : "开启遮罩";
}

void TestMain::OnClickSceneCamera() {
    // Looked up by tag on each tap, so no camera reference has to be kept; without a tagged object
    // carrying the camera data, nothing changes.
    engine::GameObject* cameraObject = engine::GameObject::FindWithTag("MatchCamera");
    auto* data = cameraObject ? cameraObject->GetComponent<engine::UniversalAdditionalCameraData>() : nullptr;
    if (!data) return;
    data->renderPostProcessing = !data->renderPostProcessing;
    if (engine::Text* label = txtBtn2.Get()) label->text = data->renderPostProcessing ? "关闭后处理" : "开启后处理";
}

// Runs the handler with the given name. The result tells whether the name was known, not whether
// the handler did anything: a handler whose manager is absent still yields true.
bool TestMain::CallHandler(const std::string& method, const std::string& argument) {
    using Handler = void (TestMain::*)();
    // Built on the first call and shared by all instances, since member pointers hold no object;
    // the call below supplies this. A new handler without an argument needs an entry here, spelled
    // as the button sends it.
    static const std::map<std::string, Handler> handlers{{"OnClickStart", &TestMain::OnClickStart},
                                                         {"OnClickSetting", &TestMain::OnClickSetting},
                                                         {"OnClikcCreatePool", &TestMain::OnClikcCreatePool},
                                                         {"OnClickGM", &TestMain::OnClickGM},
                                                         {"OnClickPrev", &TestMain::OnClickPrev},
                                                         {"OnClickNext", &TestMain::OnClickNext},
                                                         {"OnClickQuit", &TestMain::OnClickQuit},
                                                         {"OnClickReset", &TestMain::OnClickReset},
                                                         {"OnClickClearGuide", &TestMain::OnClickClearGuide},
                                                         {"OnClickRandom", &TestMain::OnClickRandom},
                                                         {"OnClickTest", &TestMain::OnClickTest},
                                                         {"OnClickSceneCamera", &TestMain::OnClickSceneCamera}};
    // The two handlers that use the argument don't fit the table's signature, so they are matched
    // by hand.
    if (method == "OnClickItem") {
        OnClickItem(argument);
        return true;
    }
    if (method == "OnLevelChangeValueChanged") {
        OnLevelChangeValueChanged(argument);
        return true;
    }
    const auto it = handlers.find(method);
    if (it == handlers.end()) return false;
    (this->*it->second)();
    return true;
}

}  // namespace game
