#pragma once

#include <array>
#include <string>
#include <vector>

#include "match/pieces/obstacles/Obstacle.h"

namespace game {

class CarpetLayer;
class Square;

/// A one-cell obstacle drawn as one surface with its neighbours of the same
/// kind (scene type "Match.ConnectedObstacle"): it knows the joining
/// obstacles of its 3 × 3 block and picks each quarter's tile by which of
/// the three neighbours touching it are there with at least that layer.
///
/// `aroundCarpets` holds raw pointers to neighbours only while they are
/// linked: a neighbour that goes unlinks itself from every slot first.
class ConnectedObstacle : public Obstacle {
public:
    static void Register();

    /// Part ids by 8 × quarter + code (neighbour bits: two sides 4 and 2, the diagonal 1).
    static constexpr std::array<int, 32> kBasePartIds{1, 1, 4, 14, 2, 17, 20, 0, 3, 3, 2, 19, 5, 11, 16, 0,
                                                      6, 6, 7, 10, 4, 18, 13, 0, 8, 8, 5, 15, 7, 12, 9,  0};
    /// The extra piece of an inner corner, by quarter.
    static constexpr std::array<int, 4> kExtraPartIds{24, 23, 22, 21};

    ConnectedObstacle() = default;
    ConnectedObstacle(const ConnectedObstacle&) = default;

    engine::Ref<engine::Transform> layerRoot;
    /// Entry k shows layer k + 1.
    std::vector<CarpetLayer*> carpetLayers;
    std::array<int, 4> partIds{};
    /// Row by row from the top left; index 4 is this obstacle once it scanned its cell.
    std::array<ConnectedObstacle*, 9> aroundCarpets{};
    bool withExtra = false;

    using Obstacle::InitData;
    void InitData() override;
    /// At 0 layers the removal; else every linked obstacle redraws.
    void RefreshLayer() override;
    /// The removal, then every neighbour unlinks this one and redraws.
    void DestroyBehaviour() override;
    void InitAroundCarpet() override;
    /// Joins the cell's list; while the board is built, also the board's join pass.
    void AddObstacleToSquare() override;

    /// The joining obstacle of the same element in `arSquare`'s list, or null.
    virtual ConnectedObstacle* IsConnectable(Square* arSquare);
    virtual void RefreshStyle();
    /// The kind's sprite name prefix; "" in the base.
    virtual std::string GetImageHeader() const { return ""; }

    /// Stores `arCarpet` at `index` unless the slot is taken; redraws with `refreshStyle`.
    void AddAroundCarpet(ConnectedObstacle* arCarpet, int index, bool refreshStyle);
    /// Empties the first slot holding `arCarpet`, then redraws.
    void RemoveAroundCarpet(ConnectedObstacle* arCarpet);
    bool IsExistSameLayerCarpet(int dire, int layer) const;

    void Deserialize(const engine::SerializedObject& fields) override;
    /// Points its references at the copy's own objects.
    void OnCloned(const engine::CloneMap& map) override;

protected:
    /// The obstacle creation, the layer displays, then scale 1/1.1.
    void Awake() override;
    void OnDestroy() override;

private:
    void Unlink();
};

}  // namespace game
