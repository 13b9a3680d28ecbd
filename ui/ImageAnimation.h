#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace game {

/// Cycles the sprites of its UI image in real time (it runs on while game
/// time is paused), up to the first empty entry.
class ImageAnimation : public engine::Behaviour {
public:
    ImageAnimation() = default;
    ImageAnimation(const ImageAnimation&) = default;

    float m_frameGap = 0.25f;
    bool m_autoNativeSize = false;
    std::vector<engine::Ref<engine::Sprite>> m_sprites;
    int m_curFrame = 0;
    int m_spriteCount = 0;
    float m_lastTime = 0.0f;

    engine::Image* image() const { return image_.Get(); }

    /// The ImageAnimation of `img`'s object (added when missing), playing `sprites`.
    static ImageAnimation* Begin(engine::Image* img, const std::vector<engine::Ref<engine::Sprite>>& sprites,
                                 float frameGap, bool nativeSize);
    void SetSprites(const std::vector<engine::Ref<engine::Sprite>>& sprites, float frameGap, bool nativeSize);
    /// Counts the sprites before the first empty entry into `m_spriteCount`.
    void CheckSpriteCount(const std::vector<engine::Ref<engine::Sprite>>& sprites);

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Image> image_;
    void Show(int frame);
};

}  // namespace game
