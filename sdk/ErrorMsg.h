#pragma once

#include "sdk/BaseServer.h"

namespace game {

/// The game server's error messages (roster entry 16): command 0, which is
/// also where the socket client hands every error frame.
class ErrorMsg : public BaseServer {
public:
    ErrorMsg() { RegisterNetProcess(); }
    void RegisterNetProcess() override;
    /// Decodes an ErrorMes and logs it at debug level.
    void OnError(const NetWork::Bytes& bytes);
};

}  // namespace game
