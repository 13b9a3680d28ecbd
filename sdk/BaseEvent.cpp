/*
 * Wraps the shared event bus and remembers the handles it hands out, so that destroying the object
 * also ends its subscriptions.
 */
#include "sdk/BaseEvent.h"

#include <utility>

#include "core/platform/Debuger.h"

namespace game {

using SDK::Scripts::Utils::Debuger;

BaseEvent::~BaseEvent() {
    RemoveAllEvent();
}

std::string BaseEvent::NoteEventName(std::string name) {
    Debuger::LogDebug("event -> event name " + name);
    return name;
}

int BaseEvent::AddListenerEvent(const std::string& eventName, MessageDelegate cb) {
    Debuger::LogDebug("event -> add event " + eventName);
    const int handle = EventManager::GetInstance().AddListenerEvent(eventName, std::move(cb));
    _eventDic[handle] = eventName;
    return handle;
}

void BaseEvent::RemoveEvent(int eventHandle) {
    _eventDic.erase(eventHandle);
    EventManager::GetInstance().RemoveEvent(eventHandle);
}

void BaseEvent::RemoveAllEvent() {
    // Calls the bus directly, because this class's own RemoveEvent would erase from the map while
    // the loop is walking it.
    for (const auto& entry : _eventDic) EventManager::GetInstance().RemoveEvent(entry.first);
    _eventDic.clear();
}

}  // namespace game
