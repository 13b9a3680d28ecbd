/*
 * Flies a coin along a curved path to a target, changing its picture at the waypoints so that it
 * seems to spin. JumpToTarget starts the flight at once, while IDelayMove waits a frame and adds a
 * growing scale; both build the path with FlightPath and hand it to Fly. When the tween completes,
 * the coin is pooled and the "RefreshTarget" message goes out.
 */
#include "match/pieces/anims/CoinCollectAnim.h"

#include <string>

#include "core/events/MessageCenter.h"
#include "core/pools/ObjectPooler.h"
#include "core/resources/ResManager.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Random.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/level/AtlasName.h"
#include "match/level/ElementID.h"
#include "match/level/Utils.h"
#include "match/pieces/PieceHost.h"

namespace game {

void CoinCollectAnim::Register() {
    engine::ComponentRegistry::Register<CoinCollectAnim>("Match.CoinCollectAnim");
}

std::vector<glm::vec3> CoinCollectAnim::FlightPath(engine::Transform* targetTran) const {
    const glm::vec3 from = transform()->position();
    const glm::vec3 to = targetTran->position();
    // The curve's height is a y coordinate taken from the tuning, not an offset from the end
    // points. The random shift of up to one unit either way gives coins with the same ends
    // different curves.
    const float height = PieceHost::Current().Tuning().rotateCoinCtrlPosY + engine::Random::Range(-1.0f, 1.0f);
    const glm::vec3 ctrl((from.x + to.x) * 0.5f, height, 0.0f);
    // The step count ties the path to the picture count: 19 images ask for 19 * 2 - 1 = 37.
    return Utils::GetBezierPath(from, ctrl, to, imageCount * 2 - 1);
}

void CoinCollectAnim::JumpToTarget(engine::Transform* targetTran, float /*delayTime*/) {
    if (!targetTran) return;
    if (engine::Image* img = imgCoin.Get()) img->transform()->SetLocalScale(glm::vec3(1.0f));
    Fly(FlightPath(targetTran));
}

void CoinCollectAnim::Fly(std::vector<glm::vec3> path) {
    engine::PathDef def;
    def.waypoints = std::move(path);
    def.duration = PieceHost::Current().Tuning().rotateCoinFlySpeed;
    // Makes the tween read duration as a speed, so a longer path takes longer; IDelayMove relies
    // on this when it divides length by the same value.
    def.speedBased = true;
    def.type = engine::PathType::Linear;
    def.resolution = 10;
    def.ease = engine::Ease::InOutSine;
    // The callbacks run later, when the coin may be gone, so they hold a reference to test and not
    // a bare this.
    engine::Ref<CoinCollectAnim> self(this);
    def.onWaypointChange = [self](int index) {
        CoinCollectAnim* s = self.Get();
        engine::Image* img = s ? s->imgCoin.Get() : nullptr;
        // An imageCount of zero would make the remainder below a division by zero. With 19 images,
        // waypoint 20 shows picture 1.
        if (!img || s->imageCount <= 0) return;
        img->sprite = LuaFramework::ResManager::LoadSprite(AtlasName::MatchOthers,
                                                           "BoonusCoin_" + std::to_string(index % s->imageCount), true);
    };
    def.onComplete = [self] {
        // The sound and the message do not depend on the coin still existing; only the return to
        // the pool does.
        LuaFramework::SoundManager::PlaySound(SoundKey::coin_collect, 1.0f);
        if (CoinCollectAnim* s = self.Get())
            if (ObjectPooler* pooler = ObjectPooler::Ins()) pooler->PutBack(s->gameObject());
        // The coin's own target: the counter it lands on.
        MessageCenter::Dispatch("RefreshTarget", IdOf(ElementID::Coin));
    };
    engine::Tween::DOPath(transform(), std::move(def));
}

engine::Routine CoinCollectAnim::IDelayMove(engine::Transform* targetTran, float /*delayTime*/) {
    // The target can be destroyed while the routine is suspended, so it is held by reference and
    // looked up again after the frame.
    engine::Ref<engine::Transform> target(targetTran);
    co_await engine::NextFrame{};
    engine::Transform* to = target.Get();
    if (!to) co_return;
    std::vector<glm::vec3> path = FlightPath(to);
    float length = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i) length += glm::length(path[i] - path[i - 1]);
    const float speed = PieceHost::Current().Tuning().rotateCoinFlySpeed;
    transform()->SetLocalScale(glm::vec3(0.0f));
    // The flight lasts length / speed, and growth takes half of that: a path of 10 units at speed
    // 5 flies for 2 seconds and grows for 1. A speed of zero or less gives a duration of 0 and
    // avoids the division.
    engine::Tween::DOScale(transform(), glm::vec3(1.0f), speed > 0.0f ? length / speed * 0.5f : 0.0f);
    Fly(std::move(path));
}

void CoinCollectAnim::Deserialize(const engine::SerializedObject& fields) {
    imgCoin = fields.ReadComponent<engine::Image>("imgCoin");
    fields.Read("imageCount", imageCount);
}

void CoinCollectAnim::OnCloned(const engine::CloneMap& map) {
    imgCoin = map.Remap(imgCoin);
}

}  // namespace game
