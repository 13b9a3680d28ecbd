#pragma once

#include <array>

#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "match/pieces/collectibles/DropItem.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

/// The coconut (element 1281, scene type "Match.ItemCoconut"): a hit splits
/// it; its split effect sends two halves to other cells. Not counted itself.
class ItemCoconut : public DropItem {
public:
    static void Register();

    ItemCoconut() = default;
    ItemCoconut(const ItemCoconut&) = default;

    void SideImpact(int elemId) override;
    void DestroyCor(bool isBombArea, bool attacked) override;

protected:
    void Awake() override;

private:
    engine::Routine IBreak();
};

/// The half coconut (element 1282, scene type "Match.ItemCoconutHalf"): the
/// collectible that counts, once a hit breaks it.
class ItemCoconutHalf : public DropItem {
public:
    static void Register();

    ItemCoconutHalf() = default;
    ItemCoconutHalf(const ItemCoconutHalf&) = default;

    void SideImpact(int elemId) override;
    void DestroyCor(bool isBombArea, bool attacked) override;

protected:
    void Awake() override;

private:
    engine::Routine IBreak();
};

/// The coconut's split effect (pool "fx_Coconut_01", scene type
/// "Match.CutCoconut"): at its animation event "CoconutCutted" two halves
/// fly from the poses of `coconuts` to cells drawn with the level's generator.
class CutCoconut : public engine::MonoBehaviour {
public:
    static void Register();

    CutCoconut() = default;
    CutCoconut(const CutCoconut&) = default;

    std::array<engine::Ref<engine::Transform>, 2> coconuts;

    void CoconutCutted() { CreateTwoCoconut(); }
    /// Sends a half to each of two drawn cells; as many as there are cells when fewer.
    void CreateTwoCoconut();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
};

}  // namespace game
