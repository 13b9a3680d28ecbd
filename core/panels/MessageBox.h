#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "engine/Transform.h"

namespace game {

/// A modal dialog made from the resource template "MessageBox" (children
/// "Content/Title", "Content/Text", "Content/Buttons/Ok|No" with a "Text"
/// each). Dialogs are kept by the class: shown ones, and hidden ones that the
/// next Show reuses. Main thread only.
class MessageBox {
public:
    /// Gets the pressed button: 0 ok, 1 no.
    using Completion = std::function<void(int)>;
    static constexpr int kOk = 0;
    static constexpr int kNo = 1;
    static constexpr const char* kTemplatePath = "MessageBox";

    /// The transform new dialogs are created under (none: at the root).
    inline static engine::Ref<engine::Transform> parent;

    /// Shows a dialog (reusing a hidden one); null, logged, when the template
    /// cannot be used. The dialog stays shared with the class until Dispose.
    static std::shared_ptr<MessageBox> Show(const std::string& title, const std::string& content, const std::string& ok,
                                            const std::string& no);
    /// Hides every shown dialog.
    static void CloseAll();
    /// Destroys every dialog's object and forgets them all.
    static void Dispose();
    /// The shown dialogs, oldest first.
    static const std::vector<std::shared_ptr<MessageBox>>& shown() { return shown_; }
    /// The hidden dialogs, next to be reused first.
    static const std::vector<std::shared_ptr<MessageBox>>& hidden() { return hidden_; }

    bool isOk = false;
    bool isNo = false;
    Completion onComplete;

    /// A button press: 0 ok, 1 no; throws std::out_of_range for other ids.
    void OnClick(int id);
    bool visible() const { return visible_; }
    /// True while the dialog is visible (for a routine's WaitWhile).
    bool keepWaiting() const { return visible_; }
    engine::GameObject* gameObject() const { return gameObject_.Get(); }
    engine::Text* title() const { return title_.Get(); }
    engine::Text* content() const { return content_.Get(); }
    engine::Text* okText() const { return okText_.Get(); }
    engine::Text* noText() const { return noText_.Get(); }

private:
    static std::shared_ptr<MessageBox> Create();
    void Close();

    bool visible_ = false;
    engine::Ref<engine::GameObject> gameObject_;
    engine::Ref<engine::Text> title_;
    engine::Ref<engine::Text> content_;
    engine::Ref<engine::Text> okText_;
    engine::Ref<engine::Text> noText_;

    inline static engine::Ref<engine::GameObject> template_;
    inline static std::vector<std::shared_ptr<MessageBox>> shown_;
    inline static std::vector<std::shared_ptr<MessageBox>> hidden_;
};

}  // namespace game
