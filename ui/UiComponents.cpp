#include "ui/UiComponents.h"

#include "engine/ComponentRegistry.h"
#include "ui/AddSceneObjectTween.h"
#include "ui/AddTaskAnim.h"
#include "ui/ButtonCD.h"
#include "ui/EventTriggerListener.h"
#include "ui/InputDrag.h"
#include "ui/InputSubmit.h"
#include "ui/ItemOnDrag.h"
#include "ui/LButton.h"
#include "ui/LButtonEffect.h"
#include "ui/NewItemOnDrag.h"
#include "ui/PressGapEvent.h"
#include "ui/UIEventTrigger.h"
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
#include "ui/ExpandCircularScrollView.h"
#include "ui/ExpandTipsCircularScrollView.h"
#include "ui/FlipPageCircularScrollView.h"
#include "ui/UICircularScrollView.h"
#include "ui/UICircularScrollView2.h"
#include "ui/UIGray.h"
#include "ui/VerticalExpandScrollView.h"

namespace game {

void RegisterUiComponents() {
    CanvasGroupTween::Register();
    AddTaskAnim::Register();
    InitSpriteRender::Register();
    engine::ComponentRegistry::Register<AddSceneObjectTween>("AddSceneObjectTween");
    engine::ComponentRegistry::Register<LButton>("LButton");
    engine::ComponentRegistry::Register<LButtonEffect>("LButtonEffect");
    engine::ComponentRegistry::Register<EventTriggerListener>("EventTriggerListener");
    engine::ComponentRegistry::Register<InputSubmit>("InputSubmit");
    engine::ComponentRegistry::Register<InputDrag>("InputDrag");
    engine::ComponentRegistry::Register<ItemOnDrag>("ItemOnDrag");
    engine::ComponentRegistry::Register<NewItemOnDrag>("NewItemOnDrag");
    engine::ComponentRegistry::Register<ButtonCD>("ButtonCD");
    engine::ComponentRegistry::Register<UIEventTrigger>("UIEventTrigger");
    engine::ComponentRegistry::Register<PressGapEvent>("PressGapEvent");
    engine::ComponentRegistry::Register<MyUIMask>("MyUIMask");
    engine::ComponentRegistry::Register<LabUIMask>("LabUIMask");
    engine::ComponentRegistry::Register<ResetParticleRange>("ResetParticleRange");
    engine::ComponentRegistry::Register<EffectUIDepthAnchor>("EffectUIDepthAnchor");
    engine::ComponentRegistry::Register<SingleTipsGuide>("SingleTipsGuide");
    engine::ComponentRegistry::Register<TipsGuide>("TipsGuide");
    engine::ComponentRegistry::Register<EventPermeate>("EventPermeate");
    engine::ComponentRegistry::Register<UIGray>("UIGray");
    engine::ComponentRegistry::Register<MyBingAtlas>("MyBingAtlas");
    engine::ComponentRegistry::Register<UICircularScrollView>("UICircularScrollView");
    engine::ComponentRegistry::Register<UICircularScrollView2>("UICircularScrollView2");
    engine::ComponentRegistry::Register<ExpandTipsCircularScrollView>("ExpandTipsCircularScrollView");
    engine::ComponentRegistry::Register<FlipPageCircularScrollView>("FlipPageCircularScrollView");
    engine::ComponentRegistry::Register<VerticalExpandScrollView>("VerticalExpandScrollView");
    engine::ComponentRegistry::Register<ExpandCircularScrollView>("ExpandCircularScrollView");
}

}  // namespace game
