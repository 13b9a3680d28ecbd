#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/Delegate.h"

namespace engine {

/// A UI event (a button's click): a list of listeners called in the order
/// they were added. Adding the same listener twice calls it twice; removing
/// drops every equal copy.
template <class... Args>
class Event {
public:
    using Listener = Delegate<void(Args...)>;

    void AddListener(Listener listener) {
        if (listener) listeners_.push_back(std::move(listener));
    }
    void RemoveListener(const Listener& listener) { std::erase(listeners_, listener); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

    /// Calls every listener; listeners added or removed meanwhile take effect next time.
    void Invoke(Args... args) const {
        const std::vector<Listener> snapshot = listeners_;
        for (const Listener& l : snapshot) l(args...);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace engine
