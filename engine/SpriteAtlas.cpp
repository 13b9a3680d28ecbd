/*
 * Turns JSON text into an atlas that owns its sprites, and answers lookups by name or by address.
 * Parse feeds its entries through Add, so a sprite read from a file is stored just like one added
 * in code. The vector holds pointers, so its growth moves the pointers and not the sprites, and a
 * Sprite* handed out earlier still points at its sprite.
 */
#include "engine/SpriteAtlas.h"

#include <typeindex>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

Sprite* SpriteAtlas::GetSprite(std::string_view spriteName) const {
    // The scan runs in insertion order, so of two sprites with the same name the one added first
    // is found.
    for (const auto& s : sprites_)
        if (s->name == spriteName) return s.get();
    return nullptr;
}

void SpriteAtlas::Add(std::string spriteName, Rect rect, float pixelsPerUnit) {
    auto sprite = std::make_unique<Sprite>(std::move(spriteName), rect);
    sprite->pixelsPerUnit = pixelsPerUnit;
    sprites_.push_back(std::move(sprite));
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::Parse(std::string_view text, std::string atlasName,
                                                const std::string& source) {
    // With exceptions turned off here, malformed text comes back as a discarded value, which the
    // next check handles together with a wrong shape.
    const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array()) {
        Debug::LogError(source + ": not a sprite atlas (expected {\"sprites\": [...]})");
        return nullptr;
    }
    auto atlas = std::make_unique<SpriteAtlas>(std::move(atlasName));
    for (const auto& entry : doc["sprites"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) continue;
        Rect rect;
        // Without an array of exactly four elements the rect keeps its defaults. An element that
        // is not a number counts as 0, so [8, "a", 16, 16] gives x 8, y 0 and a size of 16 by 16.
        if (auto r = entry.find("rect"); r != entry.end() && r->is_array() && r->size() == 4) {
            rect.x = r->at(0).is_number() ? r->at(0).get<float>() : 0.0f;
            rect.y = r->at(1).is_number() ? r->at(1).get<float>() : 0.0f;
            rect.width = r->at(2).is_number() ? r->at(2).get<float>() : 0.0f;
            rect.height = r->at(3).is_number() ? r->at(3).get<float>() : 0.0f;
        }
        const float ppu = entry.value("pixelsPerUnit", 100.0f);
        atlas->Add(entry["name"].get<std::string>(), rect, ppu);
    }
    return atlas;
}

bool SpriteAtlas::Owns(const Sprite* sprite) const {
    // Addresses are compared, so a sprite with the same name and rect in another atlas does not
    // count.
    for (const auto& s : sprites_)
        if (s.get() == sprite) return true;
    return false;
}

void SpriteAtlas::RegisterResourceLoader() {
    Resources::RegisterTextLoader<SpriteAtlas>(".spriteatlas");
}

}  // namespace engine
