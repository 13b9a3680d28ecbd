#pragma once

#include <vector>

namespace game {

// The request queue the parabola and the swing share: a new request drops
// every waiting one whose delay is not smaller than its own; each frame ages
// all of them and starts, in queue order, those whose delay ran out.

template <class Params>
void DropNotEarlier(std::vector<Params>& queue, float delay) {
    std::erase_if(queue, [delay](const Params& p) { return !(p.delay < delay); });
}

template <class Params, class Start>
void AgeQueue(std::vector<Params>& queue, float dt, Start start) {
    // Starting a request never adds to the queue; the started ones go afterwards.
    for (Params& request : queue) {
        request.delay -= dt;
        if (request.delay <= 0.0f) start(request);
    }
    std::erase_if(queue, [](const Params& p) { return p.delay <= 0.0f; });
}

}  // namespace game
