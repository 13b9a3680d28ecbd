#pragma once

#include <string>

#include "engine/MonoBehaviour.h"

namespace game {

/// Logs one line on its first frame: shows that a boot scene came to life.
class BootLog : public engine::MonoBehaviour {
public:
    std::string message = "boot scene running";

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Start() override;
};

}  // namespace game
