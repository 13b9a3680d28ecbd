#pragma once

#include <string>
#include <vector>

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

    /// The text generator: four vertices (top-left, top-right, bottom-right,
    /// bottom-left) for every code point of `s`, tags and line breaks
    /// included. Glyphs are `fontSize` high and half as wide, from the rect's
    /// top-left corner; a line break is an empty glyph that starts a new line,
    /// and a glyph that would pass the rect's right edge starts one too.
    std::vector<UIVertex> GenerateQuads(const std::string& s) const;
    /// Two triangles for each quad of `quads`.
    static UIMesh Triangulate(const std::vector<UIVertex>& quads);

protected:
    /// The quads of `text`, as triangles.
    void OnPopulateMesh(UIMesh& mesh) override;
};

}  // namespace engine
