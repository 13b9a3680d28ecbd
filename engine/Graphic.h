#pragma once

#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Object.h"
#include "engine/UIVertex.h"

namespace engine {

class RectTransform;

/// What every UI graphic keeps: colour, hit flag and material (none: the
/// toolkit's default, drawn in render queue kDefaultRenderQueue). Images,
/// raw images and texts derive from it; a disabled graphic is not shown
/// and takes no hits.
class Graphic : public Behaviour {
public:
    Graphic() = default;
    Graphic(const Graphic&) = default;

    /// The render queue of the toolkit's default UI material.
    static constexpr int kDefaultRenderQueue = 3000;

    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Whether pointer raycasts hit it.
    bool raycastTarget = true;
    /// Null draws with the toolkit's default material.
    Ref<Material> material;

    /// The element's RectTransform (added when missing); null while detached.
    RectTransform* rectTransform() const;
    /// True while enabled on an object that is active in the hierarchy.
    bool IsActive() const;

    /// The mesh as drawn: the graphic's own geometry, then every enabled mesh
    /// effect on its object in component order. Built on each call.
    UIMesh BuildMesh();
    /// Marks the geometry for rebuilding; counts the requests.
    virtual void SetVerticesDirty() { ++verticesDirtied; }
    /// How often the geometry was marked for rebuilding.
    int verticesDirtied = 0;

protected:
    /// The graphic's own geometry: its rectangle as two triangles, in its colour.
    virtual void OnPopulateMesh(UIMesh& mesh);
};

/// A component that changes the mesh of the graphic on its object.
class BaseMeshEffect : public Behaviour {
public:
    BaseMeshEffect() = default;
    BaseMeshEffect(const BaseMeshEffect&) = default;

    /// The graphic of the same object, or null.
    Graphic* graphic() const;
    /// Changes `mesh` in place.
    virtual void ModifyMesh(UIMesh& mesh) = 0;
};

}  // namespace engine
