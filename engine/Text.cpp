/*
 * Lays text out as fixed-width quads and then cuts them into triangles for the UI mesh.
 * OnPopulateMesh chains the two steps, which rely on the same grouping of four consecutive
 * vertices per quad.
 */
#include "engine/Text.h"

#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"

namespace engine {

void Text::Deserialize(const SerializedObject& fields) {
    fields.Read("text", text);
    fields.Read("fontSize", fontSize);
    fields.Read("color", color);
}

}  // namespace engine

namespace engine {

std::vector<UIVertex> Text::GenerateQuads(const std::string& s) const {
    const Rect r = rectTransform() ? rectTransform()->rect() : Rect{};
    const auto size = static_cast<float>(fontSize);
    const float advance = size * 0.5f;
    std::vector<UIVertex> quads;
    float x = r.xMin();
    float top = r.yMax();
    const auto corner = [this](float cx, float cy) {
        UIVertex v;
        v.position = {cx, cy, 0.0f};
        v.color = color;
        return v;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Continuation bytes of a UTF-8 sequence belong to the glyph before them.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        // A line break has no width, so it cannot trigger the wrap below, yet it still emits four
        // vertices and keeps the count at four per code point.
        const float width = s[i] == '\n' ? 0.0f : advance;
        // The test against the left edge lets a glyph wider than the rect stay on its line instead
        // of leaving an empty one. At font size 14 the advance is 7, so a rect 20 wide takes two
        // glyphs: the third would end at 21 and wraps.
        if (width > 0.0f && x > r.xMin() && x + width > r.xMax()) {
            x = r.xMin();
            top -= size;
        }
        quads.push_back(corner(x, top));
        quads.push_back(corner(x + width, top));
        quads.push_back(corner(x + width, top - size));
        quads.push_back(corner(x, top - size));
        if (s[i] == '\n') {
            x = r.xMin();
            top -= size;
        } else {
            x += advance;
        }
    }
    return quads;
}

UIMesh Text::Triangulate(const std::vector<UIVertex>& quads) {
    UIMesh mesh;
    mesh.reserve(quads.size() / 4 * 6);
    // The bound on q + 3 leaves out an incomplete group at the end. Both triangles share the
    // diagonal from corner 0 to corner 2.
    for (std::size_t q = 0; q + 3 < quads.size(); q += 4)
        mesh.insert(mesh.end(), {quads[q], quads[q + 1], quads[q + 2], quads[q + 2], quads[q + 3], quads[q]});
    return mesh;
}

void Text::OnPopulateMesh(UIMesh& mesh) {
    mesh = Triangulate(GenerateQuads(text));
}

}  // namespace engine
