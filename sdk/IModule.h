#pragma once

namespace game {

/// Marks a class as an SDK module (BaseModule and every class derived from it).
class IModule {
public:
    virtual ~IModule() = default;
};

}  // namespace game
