#pragma once

#include <functional>
#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/SpriteAtlas.h"

namespace game::LuaFramework {

/// Answers the engine's request for a late-bound sprite atlas by logging the
/// tag; it supplies no atlas. Acts only when a scene holds it.
class SpritAtlasManager : public engine::MonoBehaviour {
public:
    using AtlasAction = std::function<void(engine::SpriteAtlas*)>;

    SpritAtlasManager() = default;
    SpritAtlasManager(const SpritAtlasManager&) = default;

    inline static engine::Ref<SpritAtlasManager> instance;

    /// Registers the component type so scene files can name it.
    static void Register();

    /// The request handler: logs the tag; `action` is not called.
    void OnAtlasRequested(const std::string& tag, const AtlasAction& action);

protected:
    void Awake() override;
};

}  // namespace game::LuaFramework
