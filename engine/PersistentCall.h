#pragma once

#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

class CloneMap;
class GameObject;
class SerializedObject;

/// Implemented by a behaviour whose methods an interface event's persistent
/// calls name (set in a template, as a button's click calls).
class PersistentCallReceiver {
public:
    virtual ~PersistentCallReceiver() = default;
    /// Runs the method `method` with `argument` ("" when the call has none);
    /// false when it has none of that name.
    virtual bool OnPersistentCall(const std::string& method, const std::string& argument) = 0;
};

/// One call set in a template: a method by name on the receivers of an object.
struct PersistentCall {
    Ref<GameObject> target;
    std::string methodName;
    std::string argument;
};

/// The persistent calls of one event, run in order each time it is raised.
class PersistentCalls {
public:
    std::vector<PersistentCall> calls;

    /// Reads the list `key`: records {"target": {"ref": path}, "method": name,
    /// "argument": text}. A record without a target or a method is logged and left out.
    void Deserialize(const SerializedObject& fields, const std::string& key);
    void Remap(const CloneMap& map);
    /// Calls each method on every receiver behaviour of its target; a call no
    /// receiver answers, or whose target is gone, is logged (`owner` names the event's object).
    void Invoke(const std::string& owner) const;
};

}  // namespace engine
