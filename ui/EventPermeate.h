#pragma once

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/PointerEventData.h"

namespace game {

/// On a dimming element: lets presses, releases and clicks through to its
/// targets, and to nothing else under it.
class EventPermeate : public engine::MonoBehaviour,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler {
public:
    EventPermeate() = default;
    EventPermeate(const EventPermeate&) = default;

    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> target1;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    /// A submit first, then the click.
    void OnPointerClick(engine::PointerEventData& eventData) override;

private:
    template <class Handler>
    void PassEvent(engine::PointerEventData& eventData, void (Handler::*method)(engine::PointerEventData&));
};

}  // namespace game
