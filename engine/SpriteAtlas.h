#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Sprite.h"

namespace engine {

/// A sprite atlas asset: named sprites of one texture. A ".spriteatlas" file
/// is JSON: {"sprites": [{"name": "coin", "rect": [x, y, w, h], "pixelsPerUnit": 100}]}.
/// The atlas owns its sprites.
class SpriteAtlas : public Object {
public:
    explicit SpriteAtlas(std::string atlasName) : name(std::move(atlasName)) {}

    std::string name;

    /// The sprite of that name, or null; valid while the atlas lives.
    Sprite* GetSprite(std::string_view spriteName) const;
    /// True when `sprite` is one of this atlas's sprites.
    bool Owns(const Sprite* sprite) const;
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    void Add(std::string spriteName, Rect rect, float pixelsPerUnit = 100.0f);

    /// Reads atlas text; broken text is logged naming `source` and gives null.
    static std::unique_ptr<SpriteAtlas> Parse(std::string_view text, std::string atlasName, const std::string& source);
    /// Registers the ".spriteatlas" resource loader. Idempotent.
    static void RegisterResourceLoader();

private:
    std::vector<std::unique_ptr<Sprite>> sprites_;
};

}  // namespace engine
