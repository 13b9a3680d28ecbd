/*
 * Plays a sprite list on the image of the same object. Begin finds or adds the component and
 * passes the list to SetSprites, which counts the playable frames and shows the first; Update then
 * steps m_curFrame within that count.
 */
#include "ui/ImageAnimation.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/SerializedObject.h"
#include "engine/Sprite.h"
#include "engine/Time.h"

namespace game {

void ImageAnimation::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("m_frameGap", m_frameGap);
    fields.Read("m_autoNativeSize", m_autoNativeSize);
}

void ImageAnimation::Awake() {
    image_ = GetComponent<engine::Image>();
    CheckSpriteCount(m_sprites);
    if (m_spriteCount >= 1) Show(0);
}

ImageAnimation* ImageAnimation::Begin(engine::Image* img, const std::vector<engine::Ref<engine::Sprite>>& sprites,
                                      float frameGap, bool nativeSize) {
    if (!img) return nullptr;
    engine::GameObject* go = img->gameObject();
    // Reusing the component keeps two animations from writing to the same image.
    auto* animation = go->GetComponent<ImageAnimation>();
    if (!animation) animation = go->AddComponent<ImageAnimation>();
    animation->SetSprites(sprites, frameGap, nativeSize);
    return animation;
}

void ImageAnimation::SetSprites(const std::vector<engine::Ref<engine::Sprite>>& sprites, float frameGap,
                                bool nativeSize) {
    // The list grows but does not shrink; unused slots are emptied instead. After 5 sprites, a
    // list of 3 leaves 5 slots with the last two empty, and the count below stops at 3.
    if (m_sprites.size() < sprites.size()) m_sprites.assign(sprites.size(), {});
    for (std::size_t i = 0; i < m_sprites.size(); ++i)
        m_sprites[i] = i < sprites.size() ? sprites[i] : engine::Ref<engine::Sprite>{};
    m_frameGap = frameGap;
    m_autoNativeSize = nativeSize;
    CheckSpriteCount(m_sprites);
    if (m_spriteCount >= 1) Show(0);
}

void ImageAnimation::CheckSpriteCount(const std::vector<engine::Ref<engine::Sprite>>& sprites) {
    m_spriteCount = 0;
    // An empty slot in the middle also ends the animation: sprite, sprite, empty, sprite counts as
    // 2.
    while (m_spriteCount < static_cast<int>(sprites.size()) && sprites[static_cast<std::size_t>(m_spriteCount)])
        ++m_spriteCount;
}

void ImageAnimation::Show(int frame) {
    engine::Image* img = image_.Get();
    if (!img || frame < 0 || frame >= static_cast<int>(m_sprites.size())) return;
    img->sprite = m_sprites[static_cast<std::size_t>(frame)];
    if (m_autoNativeSize) img->SetNativeSize();
}

void ImageAnimation::Update() {
    if (m_spriteCount < 1) return;
    const float now = engine::Time::realtimeSinceStartup();
    if (now - m_lastTime <= m_frameGap) return;
    // Restarting the gap from now means a stall is not caught up: after one second without
    // updates, a gap of 0.25 still advances a single frame.
    m_lastTime = now;
    // The frame may lie beyond a list that was shortened since: wrap it.
    m_curFrame = m_curFrame + 1 >= m_spriteCount ? 0 : m_curFrame + 1;
    Show(m_curFrame);
}

}  // namespace game
