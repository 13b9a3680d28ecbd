#pragma once

#include "engine/ScrollRect.h"

namespace game {

/// A scroll view for a chat history: dragging it close to the top of the
/// content asks for older messages ("LoadMoreChatMsg"). Scene type name
/// "ChatScrollView".
class ChatScrollView : public engine::ScrollRect {
public:
    ChatScrollView() = default;
    ChatScrollView(const ChatScrollView&) = default;

    static void Register();

    /// The content's anchored y at the last check.
    float lastHeight = 0.0f;
    /// The view's own height at start.
    float initPosY = 0.0f;

    void Start() override;
    void OnDrag(engine::PointerEventData& eventData) override;
};

}  // namespace game
