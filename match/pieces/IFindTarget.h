#pragma once

#include <vector>

#include "engine/MonoBehaviour.h"

namespace game {

/// The target search of a fly bomb, on the fly bomb's object. Declares what
/// the level controller's stability check asks; the search and the flight
/// come with the fly bomb.
class IFindTarget : public engine::MonoBehaviour {
public:
    IFindTarget();
    IFindTarget(const IFindTarget& other);
    ~IFindTarget() override;

    /// True while the fly bomb carrying it flies. Base: false.
    virtual bool IsFlying() const { return false; }

    /// The searches on active objects (neither templates nor being
    /// destroyed), in the order they were made. The stability check walks
    /// these instead of searching the whole scene.
    static std::vector<IFindTarget*> Active();
};

}  // namespace game
