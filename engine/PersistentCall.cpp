#include "engine/PersistentCall.h"

#include "engine/CloneMap.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SerializedObject.h"
#include "engine/World.h"

namespace engine {

void PersistentCalls::Deserialize(const SerializedObject& fields, const std::string& key) {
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
        GameObject* target = call.target.Get();
        if (!target) {
            Debug::LogWarning("'" + Debug::Clip(owner) + "': the target of call '" + Debug::Clip(call.methodName) +
                              "' is gone");
            continue;
        }
        std::vector<Ref<Behaviour>> receivers;
        for (Behaviour* b : target->GetComponents<Behaviour>())
            if (dynamic_cast<PersistentCallReceiver*>(b)) receivers.emplace_back(b);
        bool handled = false;
        for (const Ref<Behaviour>& ref : receivers) {
            Behaviour* b = ref.Get();
            if (!b) continue;
            auto* receiver = dynamic_cast<PersistentCallReceiver*>(b);
            World::SafeCall(*b, "PersistentCall",
                            [&] { handled = receiver->OnPersistentCall(call.methodName, call.argument) || handled; });
        }
        if (!handled)
            Debug::LogWarning("'" + Debug::Clip(owner) + "': no receiver on '" + Debug::Clip(target->name) +
                              "' has a method '" + Debug::Clip(call.methodName) + "'");
    }
}

}  // namespace engine
