#pragma once

#include <string>

#include "engine/Graphic.h"

namespace engine {

/// A UI text label. Keeps state only: the text, its font size and colour.
class Text : public Graphic {
public:
    Text() { color = {0.0f, 0.0f, 0.0f, 1.0f}; }
    Text(const Text&) = default;

    std::string text;
    int fontSize = 14;

    void Deserialize(const SerializedObject& fields) override;
};

}  // namespace engine
