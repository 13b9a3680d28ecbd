#pragma once

#include "engine/MonoBehaviour.h"

namespace game::LuaFramework {

/// The HTTP component on the framework object: each frame it runs the web
/// API's upload pump (HttpProxy::Update). Added by the framework start-up.
class HttpManager : public engine::MonoBehaviour {
public:
    /// The live component; null before the framework starts or once destroyed.
    static HttpManager* instance();

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace game::LuaFramework
