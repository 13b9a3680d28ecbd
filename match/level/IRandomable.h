#pragma once

namespace game {

/// Anything that can be drawn by weight (`Utils::GetRandomIndex`).
class IRandomable {
public:
    virtual ~IRandomable() = default;
    virtual int GetWeight() const = 0;
    /// Whether the entry takes part in draws now.
    virtual bool IsActive() const = 0;
    /// Release hook; draws never call it.
    virtual void OnDestroy() = 0;

protected:
    IRandomable() = default;
    IRandomable(const IRandomable&) = default;
    IRandomable& operator=(const IRandomable&) = default;
};

}  // namespace game
