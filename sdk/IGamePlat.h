/*
 * Declares the abstract interface through which the SDK reaches a platform layer.
 */
#pragma once

#include <string>

#include "sdk/SDKPlatCfg.h"
#include "sdk/platActionID.h"

namespace game {

/// What every platform layer offers the SDK.
class IGamePlat {
public:
    // Virtual, so that deleting an implementation through an IGamePlat pointer runs its own
    // destructor.
    virtual ~IGamePlat() = default;
    virtual void RegisterListing(const std::string& objectName) = 0;
    virtual void Init(const SDKPlatCfg& gameCfg) = 0;
    virtual void Login(bool isGuest, const std::string& loginType) = 0;
    virtual void Paay(const std::string& zfInfo) = 0;
    virtual std::string DoAction(platActionID id, const std::string& str) = 0;
};

}  // namespace game
