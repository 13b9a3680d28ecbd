#include <vector>

#include <glm/vec3.hpp>

#include "engine/Camera.h"
#include "engine/RectTransform.h"
#include "engine/lua/Binding.h"
#include "match/level/BoardLua.h"
#include "match/level/Utils.h"

namespace game {

void RegisterUtilsLua(engine::lua::LuaState& lua) {
    using Path = std::vector<glm::vec3>;
    using Points = std::vector<float>;
    // GetBezierPath: three arguments take the implicit control point; with
    // four, a number is the point count and a table the list of t values.
    lua.Class<Utils>("Utils")
        .Static("World2UIPos", engine::lua::Fn<&Utils::World2UIPos>)
        .Static("GetBezierPath", static_cast<Path (*)(glm::vec3, glm::vec3, const Points&)>(&Utils::GetBezierPath))
        .Static("GetBezierPath", static_cast<Path (*)(glm::vec3, glm::vec3, glm::vec3, int)>(&Utils::GetBezierPath))
        .Static("GetBezierPath",
                static_cast<Path (*)(glm::vec3, glm::vec3, glm::vec3, const Points&)>(&Utils::GetBezierPath))
        .Static("GetPointInBezier", static_cast<glm::vec3 (*)(glm::vec3, glm::vec3, float)>(&Utils::GetPointInBezier))
        .Static("GetPointInBezier",
                static_cast<glm::vec3 (*)(glm::vec3, glm::vec3, glm::vec3, float)>(&Utils::GetPointInBezier))
        .Static("ConcatArray", engine::lua::Fn<&Utils::ConcatArray>);
}

}  // namespace game
