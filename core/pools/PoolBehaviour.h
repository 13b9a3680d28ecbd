#pragma once

#include <string>

#include "engine/MonoBehaviour.h"

namespace game {

/// The marker every pool member carries: the name of its pool.
class PoolBehaviour : public engine::MonoBehaviour {
public:
    /// Implemented by a member's component that may refuse to be handed out
    /// again (the board item while it is still in use).
    class IPooledItem {
    public:
        virtual ~IPooledItem() = default;
        /// False while the object must not be reused.
        virtual bool CanBePooled() const = 0;
    };

    PoolBehaviour() = default;
    explicit PoolBehaviour(std::string poolName) : name(std::move(poolName)) {}
    PoolBehaviour(const PoolBehaviour&) = default;

    /// The member's pool name (hides Component::name(), the object's name).
    std::string name;
};

}  // namespace game
