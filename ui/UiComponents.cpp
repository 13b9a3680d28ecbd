/*
 * Fills the component registry, so that a component named by a string in a scene or template can
 * be matched to its C++ class. Direct calls pass the class as a template argument and its key as
 * text; the remaining classes do the work in a static Register of their own. Both forms need the
 * class declaration, hence the long include list. Control runs straight down the calls with no
 * branch or result, so a new component takes an include and one more line here.
 */
#include "ui/UiComponents.h"

#include "engine/ComponentRegistry.h"
#include "ui/AddSceneObjectTween.h"
#include "ui/AddTaskAnim.h"
#include "ui/AnimEventRelays.h"
#include "ui/AutoAdaptation.h"
#include "ui/BackgroundTextureAdaptive.h"
#include "ui/ButtonCD.h"
#include "ui/CanvasGroupTween.h"
#include "ui/CenterOnChild.h"
#include "ui/ChatScrollView.h"
#include "ui/EffectUIDepthAnchor.h"
#include "ui/EventPermeate.h"
#include "ui/EventTriggerListener.h"
#include "ui/ExpandCircularScrollView.h"
#include "ui/ExpandTipsCircularScrollView.h"
#include "ui/FitterSize.h"
#include "ui/FlipPageCircularScrollView.h"
#include "ui/GradientEx.h"
#include "ui/IgnoreRootSafeArea.h"
#include "ui/Image2.h"
#include "ui/ImageAnimation.h"
#include "ui/InitSpriteRender.h"
#include "ui/InputDrag.h"
#include "ui/InputSubmit.h"
#include "ui/ItemOnDrag.h"
#include "ui/LButton.h"
#include "ui/LButtonEffect.h"
#include "ui/LabUIMask.h"
#include "ui/MyBingAtlas.h"
#include "ui/MyUIMask.h"
#include "ui/NewItemOnDrag.h"
#include "ui/OutlineEx.h"
#include "ui/PressGapEvent.h"
#include "ui/PuzzelAniFade.h"
#include "ui/ResetParticleRange.h"
#include "ui/RichText.h"
#include "ui/Rotate.h"
#include "ui/SafeArea.h"
#include "ui/ShopSlideCtrl.h"
#include "ui/SingleTipsGuide.h"
#include "ui/SmallHolders.h"
#include "ui/SpriteAnimator.h"
#include "ui/TiltParam.h"
#include "ui/TipsGuide.h"
#include "ui/UICircularScrollView.h"
#include "ui/UICircularScrollView2.h"
#include "ui/UIEventTrigger.h"
#include "ui/UIGray.h"
#include "ui/UILoop.h"
#include "ui/UIParticleSystem.h"
#include "ui/UIScroAni.h"
#include "ui/VerticalExpandScrollView.h"

namespace game {

// Must run before the first lookup of one of these names. Nothing here guards against a second
// call.
void RegisterUiComponents() {
    // These three register through their own static function, so their keys are found with the
    // class and not in this list.
    CanvasGroupTween::Register();
    AddTaskAnim::Register();
    InitSpriteRender::Register();
    // In the direct calls the key is spelled exactly like the class. The compiler checks the
    // template argument but not the text, so a mistyped key still builds and shows up only when
    // data asks for the name. If a class is renamed, the key has to stay as long as stored data
    // uses it.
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
    // List variants are registered one by one. VerticalExpandScrollView builds on
    // UICircularScrollView, for instance, but the entry of a base class does not make a derived
    // class available by name.
    engine::ComponentRegistry::Register<UICircularScrollView>("UICircularScrollView");
    engine::ComponentRegistry::Register<UICircularScrollView2>("UICircularScrollView2");
    engine::ComponentRegistry::Register<ExpandTipsCircularScrollView>("ExpandTipsCircularScrollView");
    engine::ComponentRegistry::Register<FlipPageCircularScrollView>("FlipPageCircularScrollView");
    engine::ComponentRegistry::Register<VerticalExpandScrollView>("VerticalExpandScrollView");
    engine::ComponentRegistry::Register<ExpandCircularScrollView>("ExpandCircularScrollView");
    engine::ComponentRegistry::Register<SafeArea>("SafeArea");
    engine::ComponentRegistry::Register<IgnoreRootSafeArea>("IgnoreRootSafeArea");
    engine::ComponentRegistry::Register<AutoAdaptation>("AutoAdaptation");
    engine::ComponentRegistry::Register<BackgroundTextureAdaptive>("BackgroundTextureAdaptive");
    engine::ComponentRegistry::Register<SpriteAnimator>("SpriteAnimator");
    engine::ComponentRegistry::Register<ImageAnimation>("ImageAnimation");
    engine::ComponentRegistry::Register<Rotate>("Rotate");
    engine::ComponentRegistry::Register<TiltParam>("TiltParam");
    // This key and the next differ in spelling as well as in type. Both are lookup names, so
    // evening out the spelling would cut off data that uses the present one.
    engine::ComponentRegistry::Register<PuzzelAniFade>("PuzzelAniFade");
    engine::ComponentRegistry::Register<PuzzleAnim>("PuzzleAnim");
    // The event relay types from here to DailyAniCallBack have no include named after them; their
    // declarations come from headers that are named differently.
    engine::ComponentRegistry::Register<AnimEventDispatcher>("AnimEventDispatcher");
    engine::ComponentRegistry::Register<AnimEventDispatcher2>("AnimEventDispatcher2");
    engine::ComponentRegistry::Register<AnimEventParamDispatcher>("AnimEventParamDispatcher");
    engine::ComponentRegistry::Register<DialogeAnimEvent>("DialogeAnimEvent");
    engine::ComponentRegistry::Register<DailyAniCallBack>("DailyAniCallBack");
    engine::ComponentRegistry::Register<BingTexture2D>("BingTexture2D");
    engine::ComponentRegistry::Register<BoneEffectCtrl>("BoneEffectCtrl");
    engine::ComponentRegistry::Register<SpriteAdapter>("SpriteAdapter");
    engine::ComponentRegistry::Register<ShopSlideCtrl>("ShopSlideCtrl");
    engine::ComponentRegistry::Register<CenterOnChild>("CenterOnChild");
    engine::ComponentRegistry::Register<UILoop>("UILoop");
    // The default constructor gives a blank carousel; its Deserialize override then takes the
    // stored fields.
    engine::ComponentRegistry::Register<UIScroAni>("UIScroAni");
    engine::ComponentRegistry::Register<Image2>("Image2");
    // A separate type from Image2 with its own key, though no include carries its name.
    engine::ComponentRegistry::Register<RawImage2>("RawImage2");
    engine::ComponentRegistry::Register<GradientEx>("GradientEx");
    engine::ComponentRegistry::Register<RichText>("RichText");
    engine::ComponentRegistry::Register<OutlineEx>("OutlineEx");
    // The last three again keep their keys in their own Register functions.
    FitterSize::Register();
    ChatScrollView::Register();
    UIParticleSystem::Register();
}

}  // namespace game
