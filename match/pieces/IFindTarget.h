#pragma once

#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"
#include "match/level/FlyData.h"
#include "match/level/IntMap.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class BaseElement;
class IFlyItem;
class Square;

/// The target choice and flight of a flyer, on the flyer's object: picks a
/// cell by the level's fly-target groups (single-hit or area rules) with
/// fall-backs, reserves the piece it aims at, flies an arc and a straight
/// accelerating line, and hands over to the flyer on arrival.
class IFindTarget : public engine::MonoBehaviour {
public:
    /// Registers "Match.IFindTarget" with the component registry.
    static void Register();

    IFindTarget();
    IFindTarget(const IFindTarget& other);
    ~IFindTarget() override;

    /// The flyer on the same object; null once it is gone.
    IFlyItem* flyItem = nullptr;
    engine::Ref<engine::SpriteRenderer> srShadow;
    engine::Ref<engine::GameObject> flyTrail;
    FlyTargetData targetData;
    int combineItemId = 1001;
    int instanceID = 0;
    /// Failed arrivals over the component's whole life; never reset, not even
    /// when the pooled flyer is reused (a flyer that once missed keeps the
    /// weighted re-pick).
    int refindTargetTimes = 0;
    engine::Ref<BaseElement> lipstickDownElem;
    float curFlySpeed = 1.0f;
    bool rugTarget = false;
    /// The pieces this flyer may target, by element id (in insertion order).
    IntMap<std::vector<BaseElement*>> attackableElementDic;
    engine::Ref<engine::GameObject> aimEffect;
    float startAngle = 50.0f;

    /// True while the flyer carrying it flies.
    bool IsFlying() const;
    /// The searches on active objects (neither templates nor being destroyed),
    /// in the order they were made.
    static std::vector<IFindTarget*> Active();

    void ClearData();
    void SelectTargetByRule(int instanceId, int elementID);
    Square* FindAttackTarget();
    Square* SelectWhenSingle(const std::vector<FlyData>& flyDatas);
    Square* SelectWhenDouble(const std::vector<FlyData>& flyDatas);
    bool IsCompletedTarget(int elemId) const;
    std::vector<Square*> GetBombAreaSquares(Square* sq) const;
    BaseElement* GetTargetByType(const std::vector<BaseElement*>& list);
    Square* GetLipstickDownSquare(Square* elemSquare);
    bool IsTargetValid();
    bool CheckExistLipstickTop(Square* square);
    /// The turn of the arc: clockwise for `angle` against heading `s` (a coin toss on the edges).
    static bool IsClockwise(float angle, float s);
    /// Whether an area candidate of equal score and size replaces the best one for level draw `draw`.
    static bool TakesEqualCandidate(double draw);
    void PlayAimEffect(Square* targetSq);
    void DoFlyToTarget(Square* selectSquare);
    void FlyToTarget();
    /// After a flyer's hit: target data cleared, then the level end check
    /// (`info` names the flyer) or the move search, and the tally flushed.
    void FinishFlight(const char* info);
    /// Drops flyer `flyId`'s reservation from every piece and top obstacle of the board.
    static void DropReservations(int flyId);

    engine::Routine IFindTargetRandom();
    engine::Routine IFlyToTarget();
    engine::Routine ICircleFly(glm::vec3 center, float targetAngle, float duration);

    /// The arc for a flyer at `p` heading `h` degrees towards `t`: centre, signed
    /// sweep in degrees and duration at `speed`. Acos arguments are clamped.
    struct Arc {
        glm::vec3 center{0.0f};
        float targetAngle = 0.0f;
        float duration = 0.0f;
    };
    static Arc ComputeArc(glm::vec3 p, glm::vec3 t, float zRotation, float startAngle, float radius, bool cw,
                          float speed);

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;

private:
    std::vector<BaseElement*> CellTargets(Square* sq);
    int TargetLeft(int elemId) const;
    std::vector<Square*> CandidatesOf(const std::vector<FlyData>& flyDatas, bool& containsRug);
};

}  // namespace game
