#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {

/// A UI text label. Keeps state only: the text, its font size and colour.
class Text : public Component {
public:
    Text() = default;
    Text(const Text&) = default;

    std::string text;
    int fontSize = 14;
    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};

    void Deserialize(const SerializedObject& fields) override;
};

}  // namespace engine
