#pragma once

#include <string>

#include "engine/InputField.h"
#include "engine/MonoBehaviour.h"
#include "engine/PointerEventData.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"

namespace game {

/// On an input field inside a scroll list: mirrors the field's text into a
/// label and passes drags on to the list, so a drag that starts on the field scrolls.
class InputDrag : public engine::MonoBehaviour,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler {
public:
    InputDrag() = default;
    InputDrag(const InputDrag&) = default;

    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::Text> txtContent;
    engine::Ref<engine::InputField> ifContent;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTextChanged(const std::string& text);
};

}  // namespace game
