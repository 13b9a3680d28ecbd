/*
 * Fills the engine's component registry with the piece, obstacle, effect and controller types a
 * match uses, so that data naming a type can be matched to its C++ class. One function walks a
 * flat list without conditions. Five types are registered here directly, with their name strings
 * in view; the others go through a static Register of their own class, as WinAnimation does. The
 * function returns nothing and checks nothing, so a type dropped from the list is simply not
 * registered by this call.
 */
#include "match/play/MatchComponents.h"

#include "engine/ComponentRegistry.h"
#include "match/board/CameraManager.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/pieces/BombItem.h"
#include "match/pieces/FlyFanItem.h"
#include "match/pieces/IColorableComponent.h"
#include "match/pieces/IFindTarget.h"
#include "match/pieces/Item.h"
#include "match/pieces/ItemMarmalade.h"
#include "match/pieces/ItemPackage.h"
#include "match/pieces/ItemSimple.h"
#include "match/pieces/ItemStriped.h"
#include "match/pieces/StripesEffect.h"
#include "match/pieces/TargetItem.h"
#include "match/pieces/anims/BaseCollectAnim.h"
#include "match/pieces/anims/CheerEffect.h"
#include "match/pieces/anims/CoinCollectAnim.h"
#include "match/pieces/anims/JeansBCA.h"
#include "match/pieces/anims/PowderCollect.h"
#include "match/pieces/collectibles/DropItem.h"
#include "match/pieces/collectibles/ItemBlindBox.h"
#include "match/pieces/collectibles/ItemCoconut.h"
#include "match/pieces/collectibles/ItemCoin.h"
#include "match/pieces/collectibles/ItemCushion.h"
#include "match/pieces/collectibles/ItemDiamond.h"
#include "match/pieces/collectibles/ItemFaceMask.h"
#include "match/pieces/collectibles/ItemLipstick.h"
#include "match/pieces/collectibles/ItemPerfume.h"
#include "match/pieces/collectibles/ItemVase.h"
#include "match/pieces/collectibles/ItemWatch.h"
#include "match/pieces/effects/BaseParticle.h"
#include "match/pieces/effects/Lightning.h"
#include "match/pieces/effects/MultiBase.h"
#include "match/pieces/effects/MultiMatParticle.h"
#include "match/pieces/effects/MultiPSConfig.h"
#include "match/pieces/effects/MultiTexParticle.h"
#include "match/pieces/effects/ParticleShadow.h"
#include "match/pieces/effects/ParticleTexCtrl.h"
#include "match/pieces/effects/SimpleItemPSCtrl.h"
#include "match/pieces/effects/SplashParticles.h"
#include "match/pieces/effects/ToyCarPSCtrl.h"
#include "match/pieces/obstacles/BagGenItem.h"
#include "match/pieces/obstacles/BlindBoxGenItem.h"
#include "match/pieces/obstacles/CarpetLayer.h"
#include "match/pieces/obstacles/ConnectedObstacle.h"
#include "match/pieces/obstacles/FishJump.h"
#include "match/pieces/obstacles/FurnitureObstacles.h"
#include "match/pieces/obstacles/GenVinyl.h"
#include "match/pieces/obstacles/MultiGridObstacle.h"
#include "match/pieces/obstacles/ObsBag.h"
#include "match/pieces/obstacles/ObsBathtub.h"
#include "match/pieces/obstacles/ObsBlindMach.h"
#include "match/pieces/obstacles/ObsCarpet.h"
#include "match/pieces/obstacles/ObsCotton.h"
#include "match/pieces/obstacles/ObsFan.h"
#include "match/pieces/obstacles/ObsFishTank.h"
#include "match/pieces/obstacles/ObsFrozen.h"
#include "match/pieces/obstacles/ObsGiftBox.h"
#include "match/pieces/obstacles/ObsIceFace.h"
#include "match/pieces/obstacles/ObsLetter.h"
#include "match/pieces/obstacles/ObsPiano.h"
#include "match/pieces/obstacles/ObsPortal.h"
#include "match/pieces/obstacles/ObsShredder.h"
#include "match/pieces/obstacles/ObsToyCar.h"
#include "match/pieces/obstacles/ObsVinylPlayer.h"
#include "match/pieces/obstacles/Obstacle.h"
#include "match/pieces/obstacles/PianoSymbol.h"
#include "match/pieces/obstacles/ToyCarEffect.h"
#include "match/pieces/obstacles/VinylTrigger.h"
#include "match/play/AI.h"
#include "match/play/GuideCtrl.h"
#include "match/play/LevelManager.h"
#include "match/play/WinAnimation.h"

namespace game {

// A new component type needs two edits in this file: the include that declares the class and a
// line in this list. Leaving out the line still compiles, because nothing here ties the includes
// to the calls; the gap would show only when something looks the type up by name.
void RegisterMatchComponents() {
    // Registering a base class does not cover the classes built on it: each concrete type that
    // data can name needs a line of its own, which is why general types such as this one stand
    // beside the specific ones.
    Item::Register();
    ItemSimple::Register();
    IColorableComponent::Register();
    BaseParticle::Register();
    ParticleTexCtrl::Register();
    MultiBase::Register();
    MultiMatParticle::Register();
    MultiTexParticle::Register();
    MultiPSConfig::Register();
    ParticleShadow::Register();
    // This call ends in the same registry as the direct lines further down: WinAnimation::Register
    // passes its own type and the name "Match.WinAnimation" to ComponentRegistry.
    WinAnimation::Register();
    SimpleItemPSCtrl::Register();
    SplashParticles::Register();
    // The two portal ends are separate component types and so take two registrations, although one
    // portal header serves both.
    ObsPortalEnterance::Register();
    ObsPortalExit::Register();
    Obstacle::Register();
    MultiGridObstacle::Register();
    // Several types in this list, this one included, have no header named after them above; they
    // arrive with one of the other includes. Check for that before removing an include that seems
    // to have no matching line.
    ObsPlaceholder::Register();
    ConnectedObstacle::Register();
    CarpetLayer::Register();
    ObsFrozen::Register();
    ObsGiftBox::Register();
    ObsIceFace::Register();
    ObsCotton::Register();
    ObsPiano::Register();
    PianoSymbol::Register();
    ObsBathtub::Register();
    ObsBag::Register();
    BagGenItem::Register();
    ObsShredder::Register();
    ObsBlindMach::Register();
    BlindBoxGenItem::Register();
    ObsFan::Register();
    ObsFishTank::Register();
    FishJump::Register();
    ItemBlindBox::Register();
    ItemVase::Register();
    ItemCoconut::Register();
    ItemCoconutHalf::Register();
    CutCoconut::Register();
    ItemCushion::Register();
    FlowerExplosion::Register();
    ObsCarpet::Register();
    // The three letter obstacles are three distinct classes, not one class with a number as a
    // setting, so a further variant would need its own line as well.
    ObsLetter_1::Register();
    ObsLetter_2::Register();
    ObsLetter_3::Register();
    ObsShoeCabinet::Register();
    ObsNailPolish::Register();
    ObsSculpture::Register();
    ObsWineCooler::Register();
    DropItem::Register();
    ItemDiamond::Register();
    ItemCoin::Register();
    ItemLipstick::Register();
    ItemPerfume::Register();
    ItemWatch::Register();
    ItemFaceMask::Register();
    BaseCollectAnim::Register();
    JeansBCA::Register();
    ShoesBCA::Register();
    CoinCollectAnim::Register();
    CheerEffect::Register();
    PowderCollect::Register();
    // These five have their type names written here instead of in a Register of their own. The
    // string is the key that templates and scenes use, so renaming the C++ class is harmless to
    // them, while changing the string means changing the data with it.
    engine::ComponentRegistry::Register<Square>("Match.Square");
    engine::ComponentRegistry::Register<FieldBoard>("Match.FieldBoard");
    engine::ComponentRegistry::Register<CameraManager>("Match.CameraManager");
    engine::ComponentRegistry::Register<LevelManager>("Match.LevelManager");
    engine::ComponentRegistry::Register<AI>("Match.AI");
    GuideCtrl::Register();
    BombItem::Register();
    ItemStriped::Register();
    ItemPackage::Register();
    RangeCombineLine::Register();
    ItemMarmalade::Register();
    IFindTarget::Register();
    FlyFanItem::Register();
    TargetItem::Register();
    StripesEffect::Register();
    ObsToyCar::Register();
    ToyCarEffect::Register();
    ToyCarPSCtrl::Register();
    ObsVinylPlayer::Register();
    GenVinyl::Register();
    VinylTrigger::Register();
    Lightning::Register();
}

}  // namespace game
