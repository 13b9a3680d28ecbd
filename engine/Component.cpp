/*
 * Gives components access to their owner's identity and passes enable changes and coroutine
 * requests on to the world. Without an owner, the accessors return null, an empty string or false.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MonoBehaviour.h"
#include "engine/World.h"

namespace engine {

namespace {
const std::string kEmpty;
}

// The owner and its active state are not copied, so a copy starts detached.
Component::Component(const Component& other) : Object(other), typeName_(other.typeName_) {}

Component::~Component() = default;

Transform* Component::transform() const {
    return owner_ ? owner_->transform() : nullptr;
}
const std::string& Component::name() const {
    return owner_ ? owner_->name : kEmpty;
}
const std::string& Component::tag() const {
    return owner_ ? owner_->tag() : kEmpty;
}
bool Component::CompareTag(const std::string& t) const {
    return owner_ && owner_->CompareTag(t);
}
void Component::Deserialize(const SerializedObject&) {}
void Component::OnCloned(const CloneMap&) {}

Behaviour::Behaviour(const Behaviour& other)
    : Component(other), enabled_(other.enabled_), frameHooks_(other.frameHooks_) {
    // Component's copy constructor leaves this flag false. The lifecycle flags also start afresh,
    // so a copy does not count as awoken or started.
    isBehaviour_ = true;
}

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    GameObject* go = gameObject();
    // On a template, an inactive object or before Awake, only the flag changes and the world is
    // not told.
    if (!go || go->IsTemplate() || !go->activeInHierarchy() || !awoken_) return;
    if (value)
        World::Get().EnableBehaviour(this);
    else
        World::Get().DisableBehaviour(this);
}

MonoBehaviour::~MonoBehaviour() = default;

Coroutine MonoBehaviour::StartCoroutine(Routine routine) {
    // A refused start logs an error and returns a default Coroutine; the routine is not handed to
    // the scheduler.
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
        return {};
    }
    return World::Get().Routines().Start(this, std::move(routine));
}

void MonoBehaviour::StopCoroutine(Coroutine coroutine) {
    World::Get().Routines().Stop(coroutine);
}

void MonoBehaviour::StopAllCoroutines() {
    World::Get().Routines().StopAll(this);
}

}  // namespace engine
