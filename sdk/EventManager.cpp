#include "sdk/EventManager.h"

#include <algorithm>
#include <utility>

namespace game {

EventManager& EventManager::GetInstance() {
    static EventManager instance;
    return instance;
}

int EventManager::AddListenerEvent(const std::string& eventName, MessageDelegate cb) {
    ++_handle;
    _eventDic[eventName].push_back({_handle, std::move(cb)});
    return _handle;
}

void EventManager::DispatchEvent(const std::string& eventName, const std::any& param) {
    // By position, the count read again each step: the list may grow or
    // shrink under a listener, so each callback is copied out before it runs.
    for (std::size_t i = 0;; ++i) {
        auto it = _eventDic.find(eventName);
        if (it == _eventDic.end() || i >= it->second.size()) return;
        const MessageDelegate callback = it->second[i].e;
        if (callback) callback(param);
    }
}

void EventManager::RemoveEvent(int handle) {
    for (auto& [name, list] : _eventDic) {
        auto it =
            std::find_if(list.begin(), list.end(), [handle](const MessageEvent& m) { return m.handle == handle; });
        if (it == list.end()) continue;
        list.erase(it);
        return;
    }
}

}  // namespace game
