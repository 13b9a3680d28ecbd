/*
 * Gathers helpers that keep nothing between calls: curve points, a board-to-UI position, text
 * parsing, angle and travel-time maths, and small id and direction tables. The path builders all
 * end in the GetPointInBezier that takes a control point, so a change to its formula reaches every
 * curve. Several methods answer unusable input with an empty, zero or unchanged result, while
 * FlyStrToData also logs the groups it drops.
 */
#include "match/level/Utils.h"

#include <cmath>
#include <string_view>

#include "engine/Camera.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "match/level/BoardLog_private.h"
#include "match/level/ElementID.h"
#include "match/level/LevelRecords_private.h"

namespace game {

std::vector<glm::vec3> Utils::GetBezierPath(glm::vec3 startPos, glm::vec3 ctrlPos, glm::vec3 targetPos,
                                            int pointCount) {
    std::vector<glm::vec3> path;
    // A count of 0 would divide 0 by 0 for t. A count of 4 gives five points, at t 0, 0.25, 0.5,
    // 0.75 and 1, so both ends are included.
    if (pointCount < 1) return path;
    path.reserve(static_cast<std::size_t>(pointCount) + 1);
    for (int i = 0; i <= pointCount; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(pointCount);
        path.push_back(GetPointInBezier(startPos, ctrlPos, targetPos, t));
    }
    return path;
}

std::vector<glm::vec3> Utils::GetBezierPath(glm::vec3 startPos, glm::vec3 ctrlPos, glm::vec3 targetPos,
                                            const std::vector<float>& pathPoint) {
    std::vector<glm::vec3> path;
    path.reserve(pathPoint.size());
    for (float t : pathPoint) path.push_back(GetPointInBezier(startPos, ctrlPos, targetPos, t));
    return path;
}

std::vector<glm::vec3> Utils::GetBezierPath(glm::vec3 startPos, glm::vec3 targetPos,
                                            const std::vector<float>& pathPoint) {
    // The corner used here is opposite to the one in the short GetPointInBezier: from (0,0,0) to
    // (4,2,0) the control point is (4,0,0) here and (0,2,0) there, so the two forms trace
    // different curves.
    glm::vec3 ctrl(targetPos.x, startPos.y, (startPos.z + targetPos.z) * 0.5f);
    return GetBezierPath(startPos, ctrl, targetPos, pathPoint);
}

glm::vec3 Utils::GetPointInBezier(glm::vec3 startPos, glm::vec3 ctrlPos, glm::vec3 targetPos, float lerp) {
    float u = 1.0f - lerp;
    return u * u * startPos + 2.0f * lerp * u * ctrlPos + lerp * lerp * targetPos;
}

glm::vec3 Utils::GetPointInBezier(glm::vec3 startPos, glm::vec3 targetPos, float lerp) {
    glm::vec3 ctrl(startPos.x, targetPos.y, (startPos.z + targetPos.z) * 0.5f);
    return GetPointInBezier(startPos, ctrl, targetPos, lerp);
}

glm::vec3 Utils::World2UIPos(glm::vec3 targetWorldPos, const engine::Camera* mainCam, const engine::Camera* uiCam,
                             const engine::RectTransform* uiCanvas) {
    if (!mainCam) return glm::vec3(0.0f);
    const glm::vec3 screen = mainCam->WorldToScreenPoint(targetWorldPos);
    glm::vec3 world(0.0f);
    if (!engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(uiCanvas, glm::vec2(screen), uiCam, world))
        return glm::vec3(0.0f);
    return world;
}

std::vector<glm::vec3> Utils::ConcatArray(const std::vector<glm::vec3>& list1, const std::vector<glm::vec3>& list2) {
    std::vector<glm::vec3> joined = list1;
    // list2 is taken to start where list1 ends, so skipping its first point avoids a doubled
    // joint. The size test also keeps begin() + 1 from stepping past the end of an empty list.
    if (list2.size() > 1) joined.insert(joined.end(), list2.begin() + 1, list2.end());
    return joined;
}

void Utils::FlyStrToData(const std::string& str, std::vector<std::vector<FlyData>>& flyDatas) {
    flyDatas.clear();
    if (str.empty()) return;
    // "[a,b],[c,d]" → "a,b|c,d"
    std::string flat = str;
    // Group borders become bars before the brackets go; afterwards a border would look like any
    // other comma.
    for (std::size_t at = flat.find("],["); at != std::string::npos; at = flat.find("],[", at + 1))
        flat.replace(at, 3, "|");
    std::erase_if(flat, [](char c) { return c == '[' || c == ']'; });

    std::string_view rest = flat;
    for (;;) {
        std::size_t bar = rest.find('|');
        std::string_view group = rest.substr(0, bar);
        std::vector<std::string_view> values;
        for (std::size_t from = 0;;) {
            std::size_t comma = group.find(',', from);
            values.push_back(group.substr(from, comma == std::string_view::npos ? group.npos : comma - from));
            if (comma == std::string_view::npos) break;
            from = comma + 1;
        }
        std::vector<FlyData> datas;
        // Values pair up as cell and element, so an odd count fails. An empty group still splits
        // into one empty value and is dropped the same way.
        bool wellFormed = values.size() % 2 == 0;
        for (std::size_t i = 0; wellFormed && i < values.size(); i += 2) {
            auto cell = ParseInt(values[i]);
            auto elem = ParseInt(values[i + 1]);
            if (cell && elem)
                datas.emplace_back(*cell, *elem);
            else
                wellFormed = false;
        }
        if (wellFormed)
            flyDatas.push_back(std::move(datas));
        else
            BoardLog::Info("飞机优先级格式错误");
        if (bar == std::string_view::npos) return;
        rest.remove_prefix(bar + 1);
    }
}

std::string Utils::GetSafe(const std::vector<std::string>& values, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return "";
    return values[static_cast<std::size_t>(index)];
}

float Utils::GetAngle(glm::vec2 dstP, glm::vec2 srcP) {
    float dx = dstP.x - srcP.x;
    float dy = dstP.y - srcP.y;
    float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f) return 0.0f;
    // The angle to the x axis, floored before the quadrant is applied; min keeps a rounded ratio
    // from passing 1, where asin gives NaN. For dx 3, dy -4 it is 53; with dx -3 the next line
    // turns that into 127.
    float a = std::floor(std::asin(std::min(1.0f, std::abs(dy) / length)) * 57.29578f);
    if (dx < 0) return dy < 0 ? 180.0f - a : dy > 0 ? a - 180.0f : 180.0f;
    if (dx > 0) return dy < 0 ? a : dy > 0 ? -a : 0.0f;
    return dy < 0 ? 90.0f : -90.0f;
}

float Utils::GetTimeByDis(float dis, float accelerate, float speed) {
    if (accelerate == 0.0f) return speed == 0.0f ? 0.0f : dis / speed;
    // Solves dis = speed * t + accelerate * t * t / 2 for t: dis 8, accelerate 2 and speed 2 give
    // (6 - 2) / 2 = 2.
    return (std::sqrt(2.0f * accelerate * dis + speed * speed) - speed) / accelerate;
}

int Utils::ItemTypeToElementId(int type) {
    switch (type) {
        case 8:
            return static_cast<int>(ElementID::VBomb);  // PropLine
        case 9:
            return static_cast<int>(ElementID::RangeBomb);  // PropTNT
        case 10:
            return static_cast<int>(ElementID::Rainbow);  // PropRainbow
        default:
            return static_cast<int>(ElementID::FlyBomb);
    }
}

std::string Utils::ReplaceFirst(const std::string& value, const std::string& oldValue, const std::string& newValue) {
    // find reports an empty text at index 0, which would put newValue in front of value.
    if (oldValue.empty()) return value;
    std::size_t at = value.find(oldValue);
    if (at == std::string::npos) return value;
    std::string out = value;
    out.replace(at, oldValue.size(), newValue);
    return out;
}

void Utils::TraversalDirection(const std::function<void(glm::ivec2)>& action) {
    // Calling an empty std::function throws.
    if (!action) return;
    for (glm::ivec2 direction : {glm::ivec2(0, 1), glm::ivec2(0, -1), glm::ivec2(-1, 0), glm::ivec2(1, 0)})
        action(direction);
}

glm::ivec2 Utils::GetDirecByIndex(int index) {
    // Indices turn counterclockwise with y upward; 3 and every out-of-range index, negative ones
    // too, fall to left.
    switch (index) {
        case 0:
            return {0, -1};
        case 1:
            return {1, 0};
        case 2:
            return {0, 1};
        default:
            return {-1, 0};
    }
}

}  // namespace game
