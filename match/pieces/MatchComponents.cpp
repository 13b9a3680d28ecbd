/*
 * Registers the match scene's component types with the component registry under fixed names,
 * leaving Item and GuideCtrl to their own Register methods.
 */
#include "match/pieces/MatchComponents.h"

#include "engine/ComponentRegistry.h"
#include "match/board/CameraManager.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/pieces/Item.h"
#include "match/play/AI.h"
#include "match/play/GuideCtrl.h"
#include "match/play/LevelManager.h"

namespace game {

// The string is the name a type is registered under, so renaming a class does not require changing
// it.
void RegisterMatchComponents() {
    Item::Register();
    engine::ComponentRegistry::Register<Square>("Match.Square");
    engine::ComponentRegistry::Register<FieldBoard>("Match.FieldBoard");
    engine::ComponentRegistry::Register<CameraManager>("Match.CameraManager");
    engine::ComponentRegistry::Register<LevelManager>("Match.LevelManager");
    engine::ComponentRegistry::Register<AI>("Match.AI");
    GuideCtrl::Register();
}

}  // namespace game
