/*
 * Loads an event's calls from template fields, redirects their targets through a clone map, and
 * runs them by method name when the event is raised. Targets are weak handles, so one that has
 * died is noticed at the moment of its call.
 */
#include "engine/PersistentCall.h"

#include "engine/CloneMap.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SerializedObject.h"
#include "engine/World.h"

namespace engine {

void PersistentCalls::Deserialize(const SerializedObject& fields, const std::string& key) {
    // A missing key leaves the present calls alone, while a key that is there replaces the whole
    // list, even with an empty one.
    if (!fields.Has(key)) return;
    std::vector<PersistentCall> read;
    for (const SerializedObject& record : fields.ReadRecords(key)) {
        PersistentCall call;
        call.target = record.ReadObject("target");
        record.Read("method", call.methodName);
        record.Read("argument", call.argument);
        if (!call.target || call.methodName.empty()) {
            Debug::LogError(fields.Source() + ": field '" + key +
                            "' has a call without a target or a method; left out");
            continue;
        }
        read.push_back(std::move(call));
    }
    calls = std::move(read);
}

void PersistentCalls::Remap(const CloneMap& map) {
    for (PersistentCall& call : calls) call.target = map.Remap(call.target);
}

void PersistentCalls::Invoke(const std::string& owner) const {
    // A receiver may change this list (or destroy its owner): walk a copy.
    const std::vector<PersistentCall> snapshot = calls;
    for (const PersistentCall& call : snapshot) {
        // The target is looked up at each call's turn, so an object destroyed by an earlier call
        // in the list is reported as gone.
        GameObject* target = call.target.Get();
        if (!target) {
            Debug::LogWarning("'" + Debug::Clip(owner) + "': the target of call '" + Debug::Clip(call.methodName) +
                              "' is gone");
            continue;
        }
        // Each receiver answers whether it knows the method; that answer tells a call that ran
        // from a misspelt name, which is logged below.
        const bool handled = World::CallReceivers<PersistentCallReceiver>(
            *target, "PersistentCall",
            [&](PersistentCallReceiver& r) { return r.OnPersistentCall(call.methodName, call.argument); });
        if (!handled)
            Debug::LogWarning("'" + Debug::Clip(owner) + "': no receiver on '" + Debug::Clip(target->name) +
                              "' has a method '" + Debug::Clip(call.methodName) + "'");
    }
}

}  // namespace engine
