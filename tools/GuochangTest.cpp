/*
 * Drives a test run of the cutscene through step callbacks. Start caches the animators, hides both
 * objects and then calls GuochangCtrl::Init; OnStep later reveals them, hands them to the
 * controller and switches their animations. Because the animators are looked up once, role and pet
 * must be in place before Start runs. A missing object or animator is skipped.
 */
#include "tools/GuochangTest.h"

#include "avatar/GuochangCtrl.h"
#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"

namespace game {
namespace {

constexpr int kTestMap = 2002;

void Show(engine::Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

// The explicit time 0 makes a state that is already playing start over.
void PlayFromStart(engine::Animator* animator, const char* state) {
    if (animator) animator->Play(state, -1, 0.0f);
}

}  // namespace

void GuochangTest::Deserialize(const engine::SerializedObject& fields) {
    if (fields.Has("role"))
        if (engine::GameObject* go = fields.ReadObject("role")) role = go->transform();
    if (fields.Has("pet"))
        if (engine::GameObject* go = fields.ReadObject("pet")) pet = go->transform();
}

// The defaulted copy constructor copies both references unchanged, so a clone has to translate
// them through the map.
void GuochangTest::OnCloned(const engine::CloneMap& map) {
    role = map.Remap(role);
    pet = map.Remap(pet);
}

void GuochangTest::Start() {
    if (engine::Transform* t = role.Get()) roleAnimator_ = t->gameObject()->GetComponent<engine::Animator>();
    if (engine::Transform* t = pet.Get()) petAnimator_ = t->gameObject()->GetComponent<engine::Animator>();
    Show(role.Get(), false);
    Show(pet.Get(), false);
    // The cutscene keeps the callback past this driver: it reaches it by handle.
    const engine::Ref<GuochangTest> self(this);
    GuochangCtrl::Init(kTestMap,
                       GuochangCtrl::StepCallback(
                           [self](int step) {
                               // The handle is checked on every step, so a step that arrives after
                               // the driver is gone does nothing.
                               if (GuochangTest* driver = self.Get()) driver->OnStep(step);
                           },
                           engine::DelegateKey::Of(this, &GuochangTest::OnStep)),
                       true);
}

void GuochangTest::OnStep(int step) {
    switch (step) {
        case static_cast<int>(GuochangStep::ShowOldDressBegin):
            Show(role.Get(), true);
            Show(pet.Get(), true);
            // Both objects are active by the time the controller receives them; either pointer may
            // be null if its reference was never set.
            if (GuochangCtrl* ctrl = GuochangCtrl::Instance()) ctrl->SetPlayer(role.Get(), pet.Get());
            break;
        case static_cast<int>(GuochangStep::ShowNewDressBegin):
            PlayFromStart(roleAnimator_.Get(), "guochang_new");
            PlayFromStart(petAnimator_.Get(), "guochang_new");
            break;
        case static_cast<int>(GuochangStep::Over):
            PlayFromStart(petAnimator_.Get(), "idle");
            PlayFromStart(roleAnimator_.Get(), "idle01");
            break;
        default:
            break;
    }
}

}  // namespace game
