#pragma once

#include <string>

#include "sdk/HttpRequestParam.h"

namespace game::Tavrin::Core::Network {

/// One answer of the legacy layer; also a wait object whose step reports `_isDone`.
class HttpResponce {
public:
    NetMsgResult Result = NetMsgResult::NotReady;
    std::string Message;
    bool _isDone = false;
    /// Stays none.
    const void* Current = nullptr;

    void OnResponce(NetMsgResult res, const std::string& msg) {
        Result = res;
        Message = msg;
        _isDone = true;
    }
    bool MoveNext() const { return _isDone; }
    void Reset() {}
    void Dispose() {}
};

}  // namespace game::Tavrin::Core::Network
