#pragma once

#include "sdk/BaseServer.h"
#include "sdk/proto/common.pb.h"

namespace game {

/// The game server's plain answers (roster entry 17); no handlers of its own.
class NormalMsg : public BaseServer {
public:
    /// The generic answer; throws net::ProtoDecodeError for a broken body.
    static tavelon::Ans_NormalReturn Decode(const NetWork::Bytes& bytes);
};

}  // namespace game
