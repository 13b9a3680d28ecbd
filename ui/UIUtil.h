#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Transform.h"

namespace game {

/// Small static tools for Lua: effects with render order, positions and
/// rotations, child lookup, particle scale, layers, pointer, JSON arrays.
/// Setters do nothing for a missing element.
class UIUtil {
public:
    /// Spawns the effect template at `path` under `parent`, anchored above
    /// `target` when given; null for an empty path (after the resource
    /// manager's error line).
    static engine::GameObject* GetUIEffect(const std::string& path, engine::Transform* parent, engine::Graphic* target,
                                           int offset = 1);
    static void AddEffectAnchor(engine::GameObject* go, engine::Graphic* target, int offset);
    static void SetLocalPos(engine::Transform* t, float x, float y, float z);
    static void SetPos(engine::Transform* t, float x, float y, float z);
    /// The reference's world position plus (x, y, z); nothing when either is missing.
    static void SetPos(engine::Transform* t, const engine::Transform* reference, float x, float y, float z);
    static void SetLocalRotation(engine::Transform* t, float x, float y, float z);
    /// The direct child of that name, or the element at that slash-separated
    /// path below `parent`; null when there is none.
    static engine::Transform* GetChildByName(const engine::Transform* parent, const std::string& name);
    /// The first component of type name `typeName` on the child `name` of
    /// `parent` (searched through all descendants with `deep`); null when
    /// there is none.
    static engine::Component* GetChildByName(const engine::Transform* parent, const std::string& typeName,
                                             const std::string& name, bool deep);
    /// Multiplies the start size of every particle system below by the
    /// object's x scale (local or world); returns that scale, 1 without a
    /// particle system, 0 for no object.
    static float ScaleParticleSystem(engine::GameObject* go, bool local);
    /// The layer of the object and all its descendants.
    static void SetLayer(engine::GameObject* go, int layer);
    static glm::vec2 GetMousePosition();
    /// The text form of each element of a JSON array (strings as they are);
    /// empty for text that is not a JSON array.
    static std::vector<std::string> AsStringArray(const std::string& jsonArray);
};

}  // namespace game
