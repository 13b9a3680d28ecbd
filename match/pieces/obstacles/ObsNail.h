#pragma once

#include <string>

#include "engine/Coroutine.h"
#include "match/pieces/obstacles/ConnectedObstacle.h"

namespace engine {
class SpriteRenderer;
}  // namespace engine

namespace game {

/// The nail (element 2221, scene type "Match.ObsNail"): a joining obstacle
/// that shields its cell's piece and goes on its first hit, a short delay
/// later. It can grow into a free neighbour (`RandomSpread`); a grown nail
/// shows after a delay and fades in.
class ObsNail : public ConnectedObstacle {
public:
    static void Register();

    ObsNail();
    ObsNail(const ObsNail&) = default;

    /// The highlight on an exposed top corner.
    engine::Ref<engine::SpriteRenderer> srLight;
    /// A random sequin.
    engine::Ref<engine::SpriteRenderer> srSequin;

    using ConnectedObstacle::InitData;
    /// The joining set-up, the record's layers, not destroyed, every sprite opaque white.
    void InitData() override;
    /// Joins the cell and the nail list, draws its sequin; a nail grown
    /// during play links, hides, fades in later and raises the nail target.
    void AddObstacleToSquare() override;
    void SideImpact(int elemId) override;
    void DestroyBlock(int instanceId) override;
    bool DoClick() override;
    using ConnectedObstacle::CanBeFlyTarget;
    bool CanBeFlyTarget(int flyId) override;
    /// Shields the cell's piece from every hit until it is being destroyed.
    bool BlockAttackItem() const override { return true; }
    /// The tiles, then the light on an exposed top corner.
    void RefreshStyle() override;
    /// Starts the fade-in.
    void ShowSprite() override;
    /// Covered obstacles shown again, the joining removal, counted, the landing
    /// check of the cell's piece after the destroy delay.
    void DestroyBehaviour() override;
    std::string GetImageHeader() const override { return "Nail"; }

    /// The first hit: the nail stops shielding and goes after the destroy delay; later hits do nothing.
    void DestroyLayer();
    /// Every linked neighbour records this nail; redrawn unless `onlyLogic`,
    /// and then covered obstacles on its cell hide.
    void RefreshAroundStyle(bool onlyLogic);
    /// Puts a new nail on a free cross neighbour, tried in the nail
    /// generator's order; true when one was placed.
    virtual bool RandomSpread();
    /// Fades every renderer in over the tuning's `nailFadeInTime`.
    engine::Routine IFadeIn();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    /// Leaves the controller's registry (back to its pool, or destroyed).
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetCoveredSpritesShown(bool shown);
};

}  // namespace game
