#pragma once

#include "engine/MonoBehaviour.h"

namespace game {

/// The target search of a fly bomb, on the fly bomb's object. Declares what
/// the level controller's stability check asks; the search and the flight
/// come with the fly bomb.
class IFindTarget : public engine::MonoBehaviour {
public:
    IFindTarget() = default;
    IFindTarget(const IFindTarget&) = default;

    /// True while the fly bomb carrying it flies. Base: false.
    virtual bool IsFlying() const { return false; }
};

}  // namespace game
