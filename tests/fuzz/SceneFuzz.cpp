// Fuzz target of the scene and template builder, with the component types
// the player registers: the bytes are loaded as a scene and, when they hold
// a JSON object, built as a template and instantiated. Broken parts are
// logged and skipped; nothing crashes. No frame runs, so components only
// wake (their Start would boot the game).
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Boot.h"
#include "engine/GameObject.h"
#include "engine/ObjectBuilder.h"
#include "engine/Player.h"
#include "engine/SceneManager.h"
#include "tests/fuzz/FuzzQuiet_private.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    static const bool registered = [] {
        game::RegisterPlayerTypes();
        return true;
    }();
    (void)registered;

    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::SceneManager::LoadSceneFromText("Fuzz", text, "fuzz scene");

    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_object()) {
        if (engine::GameObject* root = engine::ObjectBuilder::BuildTemplate(doc, "fuzz template"))
            engine::Instantiate(root);
    }
    engine::Player::Reset();
    return 0;
}
