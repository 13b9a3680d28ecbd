#pragma once

#include <string>

#include "engine/GameObject.h"
#include "match/pieces/obstacles/ConnectedObstacle.h"

namespace engine {
class SpriteRenderer;
}  // namespace engine

namespace game {

/// The cup holder (element 2191, scene type "Match.ObsCupHolder"): a joining
/// obstacle whose group (`obsInfo.status`; 0 for none) goes together once
/// every cup of the group is broken. Holders join only within their group.
class ObsCupHolder : public ConnectedObstacle {
public:
    static void Register();

    ObsCupHolder();
    ObsCupHolder(const ObsCupHolder&) = default;

    /// Where the decorations are made.
    engine::Ref<engine::Transform> otherRoot;
    /// The cup's scene object.
    engine::Ref<engine::GameObject> cup;
    /// The saucer shown once the cup is broken.
    engine::Ref<engine::GameObject> plate;

    using ConnectedObstacle::InitData;
    /// The joining set-up; the cup shown, the saucer hidden.
    void InitData() override;
    /// Joins the cell, then its group.
    void AddObstacleToSquare() override;
    /// The joining scan, then the decorations.
    void InitAroundCarpet() override;
    /// A holder of the same group, or null.
    ConnectedObstacle* IsConnectable(Square* arSquare) override;
    void SideImpact(int elemId) override;
    void DestroyBlock(int instanceId) override;
    bool DoClick() override;
    using ConnectedObstacle::CanBeFlyTarget;
    bool CanBeFlyTarget(int id) override;
    std::string GetImageHeader() const override { return "coffeemat"; }

    /// The cup object is active.
    virtual bool IsCupExist() const;
    /// Plays "cup_sway" from its start on the root animator.
    virtual void PlayCupSwayAnim();
    void PlayCupClickAnim();
    /// Breaks the cup; the group goes once none of its cups is left.
    void DestroyLayer();
    /// The saucer breaks and the holder leaves the board.
    virtual void DestroyHolder();
    /// The decorations from the neighbours of the group below and beside it.
    void InitDecoration();
    /// A copy of the first layer's quarter-0 sprite under `otherRoot`, showing decoration `id`.
    engine::SpriteRenderer* AddDecoration(int id, int order);

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    /// Leaves the controller's registry when destroyed from outside.
    void OnDestroy() override;
};

}  // namespace game
