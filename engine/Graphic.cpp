/*
 * Produces the mesh of a UI element as a plain list of vertices. BuildMesh starts from the virtual
 * OnPopulateMesh, which subclasses can replace, and then lets each active effect rework what the
 * previous one left.
 */
#include "engine/Graphic.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return RectTransform::Of(gameObject());
}

bool Graphic::IsActive() const {
    return isActiveAndEnabled();
}

void Graphic::OnPopulateMesh(UIMesh& mesh) {
    // Without a RectTransform the quad is built from a default Rect.
    const Rect r = rectTransform() ? rectTransform()->rect() : Rect{};
    const auto corner = [this](float x, float y, float u, float v) {
        UIVertex vertex;
        vertex.position = {x, y, 0.0f};
        vertex.color = color;
        vertex.uv0 = {u, v};
        return vertex;
    };
    const UIVertex bl = corner(r.xMin(), r.yMin(), 0.0f, 0.0f);
    const UIVertex tl = corner(r.xMin(), r.yMax(), 0.0f, 1.0f);
    const UIVertex tr = corner(r.xMax(), r.yMax(), 1.0f, 1.0f);
    const UIVertex br = corner(r.xMax(), r.yMin(), 1.0f, 0.0f);
    // Assignment discards whatever the mesh held. Both triangles share the diagonal from bl to tr
    // and wind the same way, clockwise with y up.
    mesh = {bl, tl, tr, tr, br, bl};
}

UIMesh Graphic::BuildMesh() {
    UIMesh mesh;
    OnPopulateMesh(mesh);
    for (const auto& component : gameObject()->Components()) {
        auto* effect = dynamic_cast<BaseMeshEffect*>(component.get());
        if (effect && effect->isActiveAndEnabled()) effect->ModifyMesh(mesh);
    }
    return mesh;
}

Graphic* BaseMeshEffect::graphic() const {
    return GetComponent<Graphic>();
}

}  // namespace engine
