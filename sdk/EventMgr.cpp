/*
 * The non-template half of the messenger: removing listeners and reporting broadcast errors. Each
 * entry keeps listeners and their keys in two parallel vectors, so both must change together.
 */
#include "sdk/EventMgr.h"

namespace game {

void EventMgr::RemoveAllListener(CustomEvent eventType) {
    auto it = myEventCallback.find(eventType);
    if (it == myEventCallback.end()) return;
    it->second.list.clear();
    // The emptied entry stays in the map, so OnBroadcasting still accepts the type until
    // OnListenerRemoved erases it.
    it->second.keys.clear();
}

void EventMgr::RemoveLast(CustomEvent eventType, const engine::DelegateKey& key) {
    auto it = myEventCallback.find(eventType);
    if (it == myEventCallback.end()) return;
    Entry& entry = it->second;
    // Searches from the back: with keys a, b, a, removing a erases index 2 and leaves a, b. The
    // decrement sits in the test so the unsigned index stops at zero.
    for (std::size_t i = entry.keys.size(); i-- > 0;) {
        if (!(entry.keys[i] == key)) continue;
        entry.keys.erase(entry.keys.begin() + static_cast<std::ptrdiff_t>(i));
        entry.list.erase(entry.list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void EventMgr::OnListenerRemoved(CustomEvent eventType) {
    auto it = myEventCallback.find(eventType);
    if (it != myEventCallback.end() && it->second.list.empty()) myEventCallback.erase(it);
}

void EventMgr::OnBroadcasting(CustomEvent eventType) const {
    if (myEventCallback.count(eventType) == 0) {
        throw BroadcastException("Broadcasting message \"" + std::string(EnumMemberName(eventType)) +
                                 "\" but no listener found. Try marking the message with Messenger.MarkAsPermanent.");
    }
}

BroadcastException EventMgr::CreateBroadcastSignatureException(CustomEvent eventType) {
    return BroadcastException("Broadcasting message \"" + std::string(EnumMemberName(eventType)) +
                              "\" but listeners have a different signature than the broadcaster.");
}

}  // namespace game
