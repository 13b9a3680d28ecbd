#include "ui/UiComponents.h"

#include "engine/ComponentRegistry.h"
#include "ui/AddSceneObjectTween.h"
#include "ui/AddTaskAnim.h"
#include "ui/CanvasGroupTween.h"
#include "ui/EffectUIDepthAnchor.h"
#include "ui/EventPermeate.h"
#include "ui/InitSpriteRender.h"
#include "ui/LabUIMask.h"
#include "ui/MyBingAtlas.h"
#include "ui/MyUIMask.h"
#include "ui/ResetParticleRange.h"
#include "ui/SingleTipsGuide.h"
#include "ui/TipsGuide.h"
#include "ui/UIGray.h"

namespace game {

void RegisterUiComponents() {
    CanvasGroupTween::Register();
    AddTaskAnim::Register();
    InitSpriteRender::Register();
    engine::ComponentRegistry::Register<AddSceneObjectTween>("AddSceneObjectTween");
    engine::ComponentRegistry::Register<MyUIMask>("MyUIMask");
    engine::ComponentRegistry::Register<LabUIMask>("LabUIMask");
    engine::ComponentRegistry::Register<ResetParticleRange>("ResetParticleRange");
    engine::ComponentRegistry::Register<EffectUIDepthAnchor>("EffectUIDepthAnchor");
    engine::ComponentRegistry::Register<SingleTipsGuide>("SingleTipsGuide");
    engine::ComponentRegistry::Register<TipsGuide>("TipsGuide");
    engine::ComponentRegistry::Register<EventPermeate>("EventPermeate");
    engine::ComponentRegistry::Register<UIGray>("UIGray");
    engine::ComponentRegistry::Register<MyBingAtlas>("MyBingAtlas");
}

}  // namespace game
