#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "engine/Delegate.h"

namespace game::SDK::Scripts::Utils {

/// A multicast callback list whose add and remove are safe from any thread:
/// the whole list is replaced by a compare-and-swap, retried until it holds.
/// Raising walks the list as it was when the raise began.
template <class Signature>
class AtomicEvent {
public:
    using Handler = engine::Delegate<Signature>;
    using List = std::vector<Handler>;

    /// Subscribes `handler` (an empty one is ignored).
    void Add(const Handler& handler) {
        if (!handler) return;
        Update([&](List& list) { list.push_back(handler); });
    }
    /// Unsubscribes the last copy of `handler`.
    void Remove(const Handler& handler) {
        Update([&](List& list) {
            auto it = std::find(list.rbegin(), list.rend(), handler);
            if (it != list.rend()) list.erase(std::next(it).base());
        });
    }
    /// The handlers subscribed now; never null.
    std::shared_ptr<const List> Snapshot() const {
        std::shared_ptr<const List> list = handlers_.load();
        return list ? list : std::make_shared<const List>();
    }
    bool Empty() const { return Snapshot()->empty(); }
    /// Tests: drops every handler.
    void Clear() { handlers_.store(nullptr); }

private:
    template <class F>
    void Update(F change) {
        std::shared_ptr<const List> current = handlers_.load();
        for (;;) {
            auto next = std::make_shared<List>(current ? *current : List{});
            change(*next);
            std::shared_ptr<const List> desired = std::move(next);
            if (handlers_.compare_exchange_weak(current, desired)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> handlers_;
};

}  // namespace game::SDK::Scripts::Utils
