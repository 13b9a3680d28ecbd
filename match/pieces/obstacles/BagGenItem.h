#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class Item;
class Square;

/// A released piece in flight (pools "GenBagItem" and "GenCoconut", scene
/// type "Match.BagGenItem"): it flies on an arc to a cell and turns the
/// cell's piece into `targetElemId`, or fills the empty cell with one.
class BagGenItem : public engine::MonoBehaviour {
public:
    static void Register();

    BagGenItem() = default;
    BagGenItem(const BagGenItem&) = default;

    /// The element the landing cell receives (a template setting).
    int targetElemId = 1006;
    /// A template setting; not read.
    int targetId = 0;
    /// The piece in the target cell when the flight started; empty for an empty cell.
    engine::Ref<Item> selectItem;

    /// Flies from `startPos` to `targetSq` in `flySpeed` seconds; a non-empty
    /// `effectName` plays the landing effect.
    void SetTarget(glm::vec3 startPos, Square* targetSq, const std::string& effectName, float flySpeed, Item* select);

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    /// The clean-up of a piece still marked as chosen.
    void OnDisable() override;

private:
    void Land();

    engine::Ref<Square> target_;
    std::string effectName_;
};

/// A cell chosen for a flight that never left: no longer busy, its piece no longer chosen.
void GiveBackChosenCell(Square* cell);

/// The control point of a released piece's arc: midway across, two units
/// above the higher end.
glm::vec3 FlightControlPoint(glm::vec3 start, glm::vec3 end);

/// Starts the flight tweens shared by the released pieces and thrown boxes:
/// the rotation back to none in 0.5 s and an eased curve through the arc in
/// `duration` seconds; `onArrive` at the end.
void FlyOnArc(engine::Transform* t, glm::vec3 start, glm::vec3 end, float duration, std::function<void()> onArrive);

}  // namespace game
