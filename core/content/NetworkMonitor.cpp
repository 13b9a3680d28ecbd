/*
 * Polls the reachability on a timer: Start takes the first value without telling anyone, and
 * Update notifies the listener when a later reading differs.
 */
#include "core/content/NetworkMonitor.h"

#include "engine/ComponentRegistry.h"
#include "engine/Time.h"

namespace game {

void NetworkMonitor::Register() {
    engine::ComponentRegistry::Register<NetworkMonitor>("NetworkMonitor");
}

INetworkMonitorListener* NetworkMonitor::listener() const {
    return dynamic_cast<INetworkMonitorListener*>(listener_.Get());
}

void NetworkMonitor::SetListener(INetworkMonitorListener* value) {
    // Null or a listener that is no component clears the handle.
    listener_ = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(value));
}

void NetworkMonitor::Start() {
    reachability_ = engine::Application::internetReachability;
    nextCheck_ = engine::Time::time() + kInterval;
}

void NetworkMonitor::Update() {
    if (engine::Time::time() < nextCheck_) return;
    nextCheck_ = engine::Time::time() + kInterval;
    const engine::NetworkReachability now = engine::Application::internetReachability;
    if (now == reachability_) return;
    // Stored before the call, so a listener that asks reachability() gets the new value.
    reachability_ = now;
    if (INetworkMonitorListener* l = listener()) l->OnReachablityChanged(now);
}

}  // namespace game
