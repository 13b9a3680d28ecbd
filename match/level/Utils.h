#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "match/level/FlyData.h"
#include "match/level/IRandomable.h"
#include "match/level/SeededRandom.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace game {

/// Stateless helpers shared by the board, the level data and the pieces.
class Utils {
public:
    /// Weighted pick over a list of `IRandomable` entries, held by value or by
    /// pointer. `count` 0 means the total weight of the active entries; a
    /// non-zero `count` is used as given. Returns the entry (a pointer into
    /// `list`, valid while the list is unchanged) or null: for an empty list,
    /// or when the draw walks past every active entry. A list of one yields
    /// its entry whatever its weight and activity.
    template <class List>
    static auto GetRandomIndex(List& list, SeededRandom& random, int count);

    /// pointCount + 1 points of the quadratic Bézier at t = i / pointCount;
    /// empty when pointCount < 1.
    static std::vector<glm::vec3> GetBezierPath(glm::vec3 startPos, glm::vec3 ctrlPos, glm::vec3 targetPos,
                                                int pointCount);
    /// One point per entry t of `pathPoint`.
    static std::vector<glm::vec3> GetBezierPath(glm::vec3 startPos, glm::vec3 ctrlPos, glm::vec3 targetPos,
                                                const std::vector<float>& pathPoint);
    /// As above, bending through (target.x, start.y, mid z).
    static std::vector<glm::vec3> GetBezierPath(glm::vec3 startPos, glm::vec3 targetPos,
                                                const std::vector<float>& pathPoint);
    /// (1 − t)² start + 2t(1 − t) ctrl + t² target; t is not clamped.
    static glm::vec3 GetPointInBezier(glm::vec3 startPos, glm::vec3 ctrlPos, glm::vec3 targetPos, float lerp);
    /// As above, bending through (start.x, target.y, mid z).
    static glm::vec3 GetPointInBezier(glm::vec3 startPos, glm::vec3 targetPos, float lerp);
    /// list1 followed by list2 without its first (joint) point.
    static std::vector<glm::vec3> ConcatArray(const std::vector<glm::vec3>& list1, const std::vector<glm::vec3>& list2);

    /// The UI world point over board position `targetWorldPos`: `mainCam`
    /// projects it to the screen, and that screen point is placed on the plane
    /// of `uiCanvas` as `uiCam` sees it. Zero when either step fails.
    static glm::vec3 World2UIPos(glm::vec3 targetWorldPos, const engine::Camera* mainCam, const engine::Camera* uiCam,
                                 const engine::RectTransform* uiCanvas);
    /// The elements of `seq` in a new list, reordered with draws from
    /// `random` (the level's generator): for i from the last index down,
    /// element i swaps with j = random.Next(0, i), so every element moves.
    template <class T>
    static std::vector<T> SortRandom(const std::vector<T>& seq, SeededRandom& random);
    /// "[a,b,c]" from the elements' texts.
    template <class T>
    static std::string List2String(const std::vector<T>& array);
    /// Parses fly-bomb priorities "[c1,e1,c2,e2],[c3,e3]" into `flyDatas`
    /// (emptied first). A group with an odd count of values, or with a value
    /// that is not an integer, is skipped with a log line.
    static void FlyStrToData(const std::string& str, std::vector<std::vector<FlyData>>& flyDatas);
    /// values[index], or "" past the end (or before the start).
    static std::string GetSafe(const std::vector<std::string>& values, int index);
    /// Direction from srcP to dstP in whole degrees, clockwise from +x, in
    /// (−180, 180]; 0 for equal points.
    static float GetAngle(glm::vec2 dstP, glm::vec2 srcP);
    /// Time to cover `dis` from `speed` under constant `accelerate`; 0 when
    /// both are 0.
    static float GetTimeByDis(float dis, float accelerate, float speed);
    /// Bag item id to special element id (7 and unknown ids → fly bomb).
    static int ItemTypeToElementId(int type);
    /// `value` with its first `oldValue` replaced.
    static std::string ReplaceFirst(const std::string& value, const std::string& oldValue, const std::string& newValue);
    /// Calls `action` with up, down, left, right as (x, y), y upward.
    static void TraversalDirection(const std::function<void(glm::ivec2)>& action);
    /// 0 down, 1 right, 2 up, anything else left.
    static glm::ivec2 GetDirecByIndex(int index);
};

template <class List>
auto Utils::GetRandomIndex(List& list, SeededRandom& random, int count) {
    using Held = std::remove_reference_t<decltype(*std::begin(list))>;
    using EntryType = std::conditional_t<std::is_pointer_v<std::remove_cv_t<Held>>,
                                         std::remove_pointer_t<std::remove_cv_t<Held>>, Held>;
    static_assert(std::is_base_of_v<IRandomable, std::remove_cv_t<EntryType>>, "entries must be IRandomable");
    auto entry = [](Held& held) -> EntryType* {
        if constexpr (std::is_pointer_v<std::remove_cv_t<Held>>) {
            return held;
        } else {
            return &held;
        }
    };

    auto first = std::begin(list);
    auto last = std::end(list);
    if (first == last) return static_cast<EntryType*>(nullptr);
    if (std::next(first) == last) return entry(*first);

    // Totals are wide so that file weights cannot overflow; a draw needs an int.
    std::int64_t total = count;
    if (count == 0) {
        total = 0;
        for (auto it = first; it != last; ++it) {
            const EntryType* e = entry(*it);
            if (e && e->IsActive()) total += e->GetWeight();
        }
    }
    total = std::clamp<std::int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() - 1);
    std::int64_t r = random.Next(1, static_cast<int>(total) + 1);
    for (auto it = first; it != last; ++it) {
        EntryType* e = entry(*it);
        if (!e || !e->IsActive()) continue;
        r -= e->GetWeight();
        if (r <= 0) return e;
    }
    return static_cast<EntryType*>(nullptr);
}

template <class T>
std::vector<T> Utils::SortRandom(const std::vector<T>& seq, SeededRandom& random) {
    std::vector<T> list = seq;
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        const int j = random.Next(0, i);
        std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
    return list;
}

template <class T>
std::string Utils::List2String(const std::vector<T>& array) {
    std::ostringstream out;
    out << "[";
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (i) out << ",";
        out << array[i];
    }
    out << "]";
    return out.str();
}

}  // namespace game
