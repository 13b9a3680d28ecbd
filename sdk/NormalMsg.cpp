/*
 * Turns a generic answer's bytes into its message through ProtoHelper.
 */
#include "sdk/NormalMsg.h"

#include "sdk/ProtoHelper.h"

namespace game {

tavelon::Ans_NormalReturn NormalMsg::Decode(const NetWork::Bytes& bytes) {
    return net::ProtoHelper::Deserialize<tavelon::Ans_NormalReturn>(bytes);
}

}  // namespace game
