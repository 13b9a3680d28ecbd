#pragma once

#include "engine/Application.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

/// Told when the internet reachability changes (0 not reachable, 1 carrier
/// data, 2 local network). Implemented by components.
class INetworkMonitorListener {
public:
    virtual ~INetworkMonitorListener() = default;
    virtual void OnReachablityChanged(engine::NetworkReachability reachability) = 0;
};

/// Reads the internet reachability every 0.5 s and tells its listener when
/// it differs from the last value. Scene type name "NetworkMonitor".
class NetworkMonitor : public engine::MonoBehaviour {
public:
    static constexpr float kInterval = 0.5f;

    static void Register();

    /// The listener, or null when none is set or its component is gone.
    INetworkMonitorListener* listener() const;
    /// Sets the listener (a component; held by handle).
    void SetListener(INetworkMonitorListener* value);

    engine::NetworkReachability reachability() const { return reachability_; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Component> listener_;
    engine::NetworkReachability reachability_ = engine::NetworkReachability::NotReachable;
    float nextCheck_ = 0.0f;
};

}  // namespace game
