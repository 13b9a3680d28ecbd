/*
 * Joins script callbacks to the updater. Awake finds the updater and makes this component its
 * listener, after which the updater's message, progress and completion events go to whichever
 * callbacks are set at that moment. The callbacks come from a download request or from a later
 * listener joining a running download, and disabling the component drops them.
 */
#include "core/content/UIDownload.h"

#include "core/config/GameConfig.h"
#include "core/log/LogCtrl.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

namespace game {

void UIDownload::Register() {
    engine::ComponentRegistry::Register<UIDownload>("UIDownload");
}

void UIDownload::Awake() {
    engine::GameObject* root = engine::GameObject::FindWithTag("GameRoot");
    Updater* found = root ? root->GetComponent<Updater>() : nullptr;
    updater = found;
    if (found) found->SetListener(this);
}

void UIDownload::InitDownlloader(int id, BoolCall completeCall, TextCall onMessage, FloatCall onProgress) {
    const GameConfig* config = GameConfig::Instance();
    // Without a config the bundle path is taken, so the request goes to the updater instead of
    // reporting instant success.
    const bool bundles = config ? config->UseAssetBundle : true;
    LogCtrl::Log("test start download {0} {1}", engine::lua::Value(bundles), engine::lua::Value(id));
    if (!bundles) {
        if (completeCall) completeCall(true);
        return;
    }
    onMessageCall = std::move(onMessage);
    onProgressCall = std::move(onProgress);
    // The result travels inside the request's own lambda, so onCompleteCall is not touched here;
    // AddListener is what fills it.
    if (Updater* u = updater.Get())
        u->LoadAssetBundleByPackId(id, [completeCall](bool ok) {
            if (completeCall) completeCall(ok);
        });
}

bool UIDownload::IsDownloading() const {
    const Updater* u = updater.Get();
    return u && u->IsDownlloading();
}

void UIDownload::AddListener(BoolCall completeCall, TextCall onMessage, FloatCall onProgress) {
    LogCtrl::Log(engine::lua::Value("add listener"));
    // A false here means that nothing is running, not that a download failed.
    if (!IsDownloading()) {
        if (completeCall) completeCall(false);
        return;
    }
    onCompleteCall = std::move(completeCall);
    onMessageCall = std::move(onMessage);
    onProgressCall = std::move(onProgress);
}

void UIDownload::RemoveListener() {
    LogCtrl::Log(engine::lua::Value("remove listener download"));
    onCompleteCall = nullptr;
    onMessageCall = nullptr;
    onProgressCall = nullptr;
}

void UIDownload::OnMessage(const std::string& msg) {
    if (onMessageCall) onMessageCall(msg);
}

void UIDownload::OnProgress(float progress) {
    if (onProgressCall) onProgressCall(progress);
}

void UIDownload::OnComplete(bool ret) {
    if (onCompleteCall) onCompleteCall(ret);
}

}  // namespace game
