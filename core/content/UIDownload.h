#pragma once

#include <string>

#include "core/content/Updater.h"
#include "engine/Delegate.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine::lua {
class LuaState;
}

namespace game {

/// Registers UIDownload's scripting API with `lua`.
void RegisterUIDownloadLua(engine::lua::LuaState& lua);

/// The scripts' pack-download component: asks the updater on the object
/// tagged "GameRoot" for a pack and forwards its progress to Lua callbacks.
/// Scene type name "UIDownload".
class UIDownload : public engine::MonoBehaviour, public IUpdater {
public:
    using BoolCall = engine::Delegate<void(bool)>;
    using TextCall = engine::Delegate<void(std::string)>;
    using FloatCall = engine::Delegate<void(float)>;

    static void Register();

    engine::Ref<Updater> updater;
    TextCall onMessageCall;
    FloatCall onProgressCall;
    BoolCall onCompleteCall;

    /// Bundles on: asks the updater for pack `id`; off: completeCall(true) at once.
    void InitDownlloader(int id, BoolCall completeCall, TextCall onMessage, FloatCall onProgress);
    bool IsDownloading() const;
    /// Keeps the callbacks while the updater downloads; else completeCall(false).
    void AddListener(BoolCall completeCall, TextCall onMessage, FloatCall onProgress);
    void RemoveListener();

    void OnStart() override {}
    void OnMessage(const std::string& msg) override;
    void OnProgress(float progress) override;
    void OnVersion(int) override {}
    void OnClear() override {}
    void OnComplete(bool ret) override;

protected:
    void Awake() override;
    void OnDisable() override { RemoveListener(); }
};

}  // namespace game
