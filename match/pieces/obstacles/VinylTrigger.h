#pragma once

#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class Square;

/// A vinyl burst (scene type "Match.VinylTrigger", pool
/// "fx_VinylPlayer_bomb"): its animation destroys the 3 × 3 block around its
/// centre cell (`DestroyItems`), each cell once, and then puts it back
/// (`OnAnimComplete`). The level end waits for it.
class VinylTrigger : public engine::MonoBehaviour {
public:
    static void Register();

    VinylTrigger() = default;
    VinylTrigger(const VinylTrigger&) = default;

    /// Nine line objects, rows −1, 0, +1 each with columns −1, 0, +1; an entry may be empty.
    std::vector<engine::Ref<engine::GameObject>> lines;
    /// The cells to destroy, the centre first.
    std::vector<engine::Ref<Square>> areaSquares;
    /// The burst spreads rug.
    bool spreable = false;

    /// Shows the lines of the cells around `center` that exist and lists those cells.
    void PlayEffect(Square* center);
    /// Animation event: a bomb-area hit without attack id on each listed cell.
    void DestroyItems();
    /// Animation event: back to the pool.
    void OnAnimComplete();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    bool holdsEnd_ = false;
};

}  // namespace game
