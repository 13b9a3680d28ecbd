#pragma once

#include <map>
#include <string>

#include "engine/Component.h"

namespace engine {

/// An animator: parameters, triggers and the state last played per layer.
/// Headless: it keeps what the game set so tests can read it back.
class Animator : public Behaviour {
public:
    Animator() = default;
    Animator(const Animator&) = default;

    /// Plays `stateName` on `layer` from `normalizedTime` (0 = its start).
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0.0f);
    void SetTrigger(const std::string& name) { triggers_[name] = true; }
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }
    bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value) { ints_[name] = value; }
    int GetInteger(const std::string& name) const;

    /// The state last played on `layer` (the base layer for −1), "" when none.
    std::string CurrentState(int layer = 0) const;
    /// How many times any state was played.
    int playCount() const { return playCount_; }

private:
    std::map<int, std::string> states_;
    std::map<std::string, bool> triggers_;
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    int playCount_ = 0;
};

/// The render pipeline's extra data of a camera: the switches the game toggles.
class UniversalAdditionalCameraData : public Component {
public:
    UniversalAdditionalCameraData() = default;
    UniversalAdditionalCameraData(const UniversalAdditionalCameraData&) = default;

    bool renderPostProcessing = false;

    void Deserialize(const SerializedObject& fields) override;
};

}  // namespace engine
