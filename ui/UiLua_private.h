#pragma once

#include "engine/PointerEventData.h"

namespace game {

/// An event entry point that scripts may call with or without event data
/// (`button:OnPointerClick(nil)`): a missing one is a fresh, empty event.
template <class C, void (C::*Method)(engine::PointerEventData&)>
void EventEntry(C& self, engine::PointerEventData* data) {
    engine::PointerEventData none;
    (self.*Method)(data ? *data : none);
}

}  // namespace game
