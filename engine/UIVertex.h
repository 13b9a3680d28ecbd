#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// One vertex of a UI graphic's mesh.
struct UIVertex {
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
    glm::vec2 uv0{0.0f};
    glm::vec2 uv1{0.0f};
    glm::vec2 uv2{0.0f};
    glm::vec2 uv3{0.0f};
    glm::vec3 normal{0.0f, 0.0f, -1.0f};
    glm::vec4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
};

/// A UI mesh as a triangle list: every three vertices are one triangle.
using UIMesh = std::vector<UIVertex>;

}  // namespace engine
