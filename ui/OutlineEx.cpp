/*
 * Enlarges a graphic's triangles and packs the outline's data into spare vertex channels. Awake
 * settles the material, requests those channels from the canvas and marks the vertices dirty, so
 * that the mesh is rebuilt and passes through ModifyMesh.
 */
#include "ui/OutlineEx.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/SerializedObject.h"
#include "engine/Shader.h"

namespace game {

void OutlineEx::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("OutlineColor", OutlineColor);
    fields.Read("OutlineWidth", OutlineWidth);
    fields.Read("OutlineShader", OutlineShader);
}

void OutlineEx::Awake() {
    engine::Graphic* g = graphic();
    if (!g) return;
    const engine::Material* current = g->material.Get();
    // A material that already uses the named shader is kept, so no second one is made.
    if (!current || !current->shader() || current->shader()->name != OutlineShader) {
        if (engine::Shader* shader = engine::Shader::Find(OutlineShader)) {
            // The member keeps the new material alive, as the graphic is handed just the raw
            // pointer.
            material_ = std::make_shared<engine::Material>(shader);
            g->material = material_.get();
        } else {
            engine::Debug::LogError("OutlineEx: no shader named '" + OutlineShader + "'; the outline is not drawn");
        }
    }
    // A canvas passes on only the extra channels requested; or-ing the flags in keeps those that
    // others have set.
    if (auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>())
        canvas->additionalShaderChannels |=
            engine::TexCoord1 | engine::TexCoord2 | engine::TexCoord3 | engine::Normal | engine::Tangent;
    g->SetVerticesDirty();
}

void OutlineEx::ModifyMesh(engine::UIMesh& mesh) {
    const auto width = static_cast<float>(OutlineWidth);
    // Vertices are taken as separate triangles, three at a time; one or two left over at the end
    // stay unchanged.
    for (std::size_t t = 0; t + 2 < mesh.size(); t += 3) {
        engine::UIVertex* tri[3] = {&mesh[t], &mesh[t + 1], &mesh[t + 2]};
        glm::vec2 lo(tri[0]->position), hi(tri[0]->position);
        glm::vec2 uvMin = tri[0]->uv0, uvMax = tri[0]->uv0;
        for (const engine::UIVertex* v : tri) {
            lo = glm::min(lo, glm::vec2(v->position));
            hi = glm::max(hi, glm::vec2(v->position));
            uvMin = glm::min(uvMin, v->uv0);
            uvMax = glm::max(uvMax, v->uv0);
        }
        // Centre and edges must be taken before the last loop, which moves the very positions they
        // are read from.
        const glm::vec2 centre = (lo + hi) * 0.5f;
        const glm::vec2 ab = glm::vec2(tri[1]->position - tri[0]->position);
        const glm::vec2 bc = glm::vec2(tri[2]->position - tri[1]->position);
        const auto across = [](glm::vec2 e) { return glm::length(e) > 0.0f ? std::abs(e.x) / glm::length(e) : 0.0f; };
        // The flatter edge serves as the x direction: (10, 0) scores 1 and (0, -10) scores 0, so
        // ab is chosen. A zero-length edge scores 0.
        const bool abAcross = across(ab) > across(bc);
        const glm::vec2 xEdge = abAcross ? ab : bc;
        const glm::vec2 yEdge = abAcross ? bc : ab;
        const glm::vec2 uvX = abAcross ? tri[1]->uv0 - tri[0]->uv0 : tri[2]->uv0 - tri[1]->uv0;
        const glm::vec2 uvY = abAcross ? tri[2]->uv0 - tri[1]->uv0 : tri[1]->uv0 - tri[0]->uv0;
        const float xLength = glm::length(xEdge);
        const float yLength = glm::length(yEdge);
        for (engine::UIVertex* v : tri) {
            const float ox = v->position.x > centre.x ? width : -width;
            const float oy = v->position.y > centre.y ? width : -width;
            v->position.x += ox;
            v->position.y += oy;
            // The uv moves with the corner, so the picture stays where it was while the quad grows.
            if (xLength > 0.0f) v->uv0 += uvX / xLength * ox * (xEdge.x < 0.0f ? -1.0f : 1.0f);
            // An edge 100 high that spans 0.5 in v, with width 4, shifts v by 0.5 / 100 * 4 =
            // 0.02. The sign makes a downward edge give the same shift as an upward one, and the
            // length test avoids dividing by zero.
            if (yLength > 0.0f) v->uv0 += uvY / yLength * oy * (yEdge.y < 0.0f ? -1.0f : 1.0f);
            v->uv1 = uvMin;
            v->uv2 = uvMax;
            v->uv3 = {OutlineColor.r, OutlineColor.g};
            v->tangent = {0.0f, 0.0f, OutlineColor.b, OutlineColor.a};
            v->normal = {0.0f, 0.0f, width};
        }
    }
}

}  // namespace game
