#pragma once

#include <vector>

#include "core/timers/vp_Timer.h"
#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"
#include "match/board/Square.h"

namespace engine {
class Animator;
class TrailRenderer;
class Transform;
}  // namespace engine

namespace game {

/// The line bomb's beam sweep (scene type "Match.StripesEffect", pooled as
/// "StripesEffect"): from the centre cell two beam ends move outwards along
/// the row or column, and each real cell of the line is hit when a beam end
/// passes it. The cells it raised stay busy (`Square::PlayingEffects`) until
/// the release; the effect returns itself to its pool when its clip ends.
class StripesEffect : public engine::MonoBehaviour {
public:
    /// Registers "Match.StripesEffect" with the component registry.
    static void Register();

    StripesEffect() = default;
    StripesEffect(const StripesEffect&) = default;

    /// Beam ends, moved by the clips along the effect's local x axis.
    engine::Ref<engine::Transform> leftPoint;
    engine::Ref<engine::Transform> rightPoint;
    bool leftSpreadable = false;
    bool rightSpreadable = false;
    engine::Ref<engine::Animator> anim;
    /// The coordinate each beam end must pass by one cell before its next cell is hit.
    float leftPos = 0.0f;
    float rightPos = 0.0f;
    /// Cells already hit on each side.
    int leftOffset = 0;
    int rightOffset = 0;
    /// The farthest real cell of the line from the centre, in cells.
    int maxOffset = 0;
    bool startCollision = false;
    engine::Ref<Square> center;
    bool isHori = false;
    /// The bomb instance id every hit carries.
    int instanceId = -1;
    /// The real cells of the line that this sweep holds busy until its release.
    std::vector<engine::Ref<Square>> attackAreaSquares;
    bool clearedFlag = false;
    std::vector<engine::TrailRenderer*> trails;
    float trailTime = 0.0f;
    /// How far inside each beam end the first cell boundary lies when the collision starts.
    float distance = 0.0f;

    /// Starts a sweep from `centerSq` along its row (`isHorizontal`) or
    /// column; `withRange` plays "line_launch", else "line_pullback".
    void PlayEffect(Square* centerSq, bool isHorizontal, int insId, bool withRange, bool withRug);
    /// Animation event: the beams start; the centre cell is hit.
    void OnStartCollision();
    /// Animation event: the clip ended; back to the pool after the trails faded.
    void OnAnimComplete();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float Coordinate(const engine::Transform* point) const;
    void DestroyItem(int offset);
    /// Lowers the busy count of every cell this sweep raised and refills them.
    void ClearFlag();
    engine::Routine IDelayClear(float delay);

    /// The cells whose busy count this sweep raised (each once).
    std::vector<engine::Ref<Square>> raisedSquares_;
    vp_Timer::Handle endHandle_;
};

}  // namespace game
