/*
 * Asks for older chat messages while the history is dragged. It applies to content whose pivot
 * lies below its top edge, where y falls as older lines come into view.
 */
#include "ui/ChatScrollView.h"

#include "core/events/MessageCenter.h"
#include "engine/ComponentRegistry.h"
#include "engine/RectTransform.h"

namespace game {

void ChatScrollView::Register() {
    engine::ComponentRegistry::Register<ChatScrollView>("ChatScrollView");
}

void ChatScrollView::Start() {
    if (const engine::RectTransform* c = content.Get()) lastHeight = c->anchoredPosition.y;
    if (const auto* own = GetComponent<engine::RectTransform>()) initPosY = own->rect().height;
}

void ChatScrollView::OnDrag(engine::PointerEventData& eventData) {
    engine::ScrollRect::OnDrag(eventData);
    const engine::RectTransform* c = content.Get();
    if (!c || c->pivot.y >= 1.0f) return;
    const float y = c->anchoredPosition.y;
    // Keeps the lowest y so far, so moving back and forth over ground already covered asks for
    // nothing.
    if (y >= lastHeight) return;
    lastHeight = y;
    // A view of 500 and content of 2000 put the limit at 500 - 2000 + 400 = -1100.
    if (y < initPosY - c->rect().height + initPosY * 0.8f) MessageCenter::Dispatch("LoadMoreChatMsg");
}

}  // namespace game
