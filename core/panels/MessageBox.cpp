#include "core/panels/MessageBox.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/log/LogCtrl.h"
#include "engine/Button.h"
#include "engine/Resources.h"

namespace game {
namespace {

// The part at `path` under the dialog, given the component it needs when the template lacks it.
template <class T>
T* PartAt(engine::Transform* root, std::string_view path) {
    engine::Transform* t = root->Find(path);
    if (!t) return nullptr;
    engine::GameObject* go = t->gameObject();
    if (T* part = go->GetComponent<T>()) return part;
    return go->AddComponent<T>();
}

}  // namespace

std::shared_ptr<MessageBox> MessageBox::Create() {
    if (!template_) template_ = engine::Resources::Load<engine::GameObject>(kTemplatePath);
    const engine::GameObject* templ = template_.Get();
    if (!templ) {
        LogCtrl::EngineError("MessageBox: no dialog template at resource path \"MessageBox\"");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(templ, parent.Get());
    if (!go) return nullptr;
    engine::Transform* root = go->transform();
    auto box = std::make_shared<MessageBox>();
    box->gameObject_ = go;
    box->title_ = PartAt<engine::Text>(root, "Content/Title");
    box->content_ = PartAt<engine::Text>(root, "Content/Text");
    box->okText_ = PartAt<engine::Text>(root, "Content/Buttons/Ok/Text");
    box->noText_ = PartAt<engine::Text>(root, "Content/Buttons/No/Text");
    // The button holds a weak link: a disposed dialog must not be kept alive by its own object.
    std::weak_ptr<MessageBox> weak = box;
    const int ids[2] = {kOk, kNo};
    const char* paths[2] = {"Content/Buttons/Ok", "Content/Buttons/No"};
    for (int i = 0; i < 2; ++i) {
        engine::Button* button = PartAt<engine::Button>(root, paths[i]);
        if (!button) {
            LogCtrl::EngineError(std::string("MessageBox: the template has no ") + paths[i]);
            continue;
        }
        const int id = ids[i];
        button->onClick.AddListener([weak, id] {
            if (auto live = weak.lock()) live->OnClick(id);
        });
    }
    return box;
}

std::shared_ptr<MessageBox> MessageBox::Show(const std::string& title, const std::string& content,
                                             const std::string& ok, const std::string& no) {
    // A hidden dialog whose object went with its parent cannot be shown again.
    std::erase_if(hidden_, [](const std::shared_ptr<MessageBox>& b) { return !b->gameObject(); });
    std::shared_ptr<MessageBox> box;
    if (!hidden_.empty()) {
        box = hidden_.front();
        hidden_.erase(hidden_.begin());
        // Nothing of the dialog's last use carries over.
        box->isOk = false;
        box->isNo = false;
        box->onComplete = nullptr;
    } else {
        box = Create();
        if (!box) return nullptr;
    }
    if (auto* t = box->title()) t->text = title;
    if (auto* t = box->content()) t->text = content;
    if (auto* t = box->okText()) t->text = ok;
    if (auto* t = box->noText()) t->text = no;
    box->gameObject()->SetActive(true);
    box->visible_ = true;
    shown_.push_back(box);
    return box;
}

void MessageBox::OnClick(int id) {
    if (id != kOk && id != kNo) throw std::out_of_range("MessageBox button id " + std::to_string(id));
    (id == kOk ? isOk : isNo) = true;
    // Taken out first: the callback may show a dialog, which can reuse this one.
    const Completion done = std::exchange(onComplete, nullptr);
    Close();
    if (done) done(id);
}

void MessageBox::Close() {
    if (engine::GameObject* go = gameObject()) go->SetActive(false);
    visible_ = false;
    auto it = std::find_if(shown_.begin(), shown_.end(), [this](const auto& b) { return b.get() == this; });
    if (it == shown_.end()) return;
    hidden_.push_back(*it);
    shown_.erase(it);
}

void MessageBox::CloseAll() {
    // Close edits shown_, so walk a copy.
    const std::vector<std::shared_ptr<MessageBox>> open = shown_;
    for (const auto& box : open) box->Close();
}

void MessageBox::Dispose() {
    for (auto* list : {&shown_, &hidden_}) {
        for (const auto& box : *list) {
            if (engine::GameObject* go = box->gameObject()) engine::Destroy(go);
            box->visible_ = false;
        }
        list->clear();
    }
}

}  // namespace game
