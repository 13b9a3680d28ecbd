#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/Object.h"

namespace game {

class BaseElement;

/// One batch of a destroy pipeline: its pieces, the waits around the batch
/// and around each piece (seconds; none is not waited on), and the action
/// run after the batch. Everything is empty when made.
struct DestroyBunch {
    struct Delays {
        std::optional<float> before;
        std::optional<float> beforeevery;
        std::optional<float> afterevery;
        std::optional<float> after;
    };

    std::vector<engine::Ref<BaseElement>> items;
    std::function<void()> callback;
    Delays delays;
};

}  // namespace game
