#pragma once

#include <memory>
#include <string>

#include "engine/Coroutine.h"
#include "engine/WWWForm.h"
#include "engine/WebRequest.h"

namespace game::Tavrin::Core::Network {

/// One legacy request with tries: a try that runs out of time is made again,
/// up to `retryCnt` tries; a finished request (with or without an error) ends it.
class WWWEx {
public:
    /// Seconds per try (real time since start-up).
    float timeOut = 1.0f;
    /// Tries allowed.
    int retryCnt = 1;
    /// The finished request, or null.
    std::shared_ptr<engine::WebRequest> result;
    bool isTimeOut = false;
    /// Tries that ran out of time so far.
    int m_retryCnt = 0;

    static std::shared_ptr<WWWEx> CreateConnection(float timeOut, int retryCnt);

    /// The routine that runs the tries: a POST of `form` when given, else a GET.
    /// The caller keeps this object alive until the routine ends.
    engine::Routine Request(std::string url, std::shared_ptr<engine::WWWForm> form = nullptr);
    /// Releases the finished request unless the last try ran out of time.
    void Destroy();
};

}  // namespace game::Tavrin::Core::Network
