#include "engine/Animator.h"

#include "engine/SerializedObject.h"

namespace engine {

void Animator::Play(const std::string& stateName, int layer, float /*normalizedTime*/) {
    states_[layer < 0 ? 0 : layer] = stateName;
    ++playCount_;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

int Animator::GetInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

std::string Animator::CurrentState(int layer) const {
    auto it = states_.find(layer < 0 ? 0 : layer);
    return it == states_.end() ? "" : it->second;
}

void UniversalAdditionalCameraData::Deserialize(const SerializedObject& fields) {
    fields.Read("renderPostProcessing", renderPostProcessing);
}

}  // namespace engine
