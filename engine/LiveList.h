#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

/// Every live instance of a component kind, for a walk over that kind alone
/// (the frame loop's animation step, a search for one kind). Instances add
/// themselves when built and remove themselves when destroyed; a removal
/// during a walk leaves a hole swept after the walk, and instances added
/// meanwhile wait for the next walk.
template <class T>
class LiveList {
public:
    void Add(T* item) { items_.push_back(item); }
    void Remove(T* item) {
        std::replace(items_.begin(), items_.end(), item, static_cast<T*>(nullptr));
        if (walking_ == 0) Sweep();
    }
    template <class F>
    void ForEach(F&& fn) {
        const std::size_t count = items_.size();
        ++walking_;
        for (std::size_t i = 0; i < count; ++i)
            if (T* item = items_[i]) fn(*item);
        --walking_;
        if (walking_ == 0) Sweep();
    }

private:
    void Sweep() { std::erase(items_, nullptr); }

    std::vector<T*> items_;
    int walking_ = 0;
};

}  // namespace engine
