#include "ui/UiComponents.h"

#include "engine/ComponentRegistry.h"
#include "ui/AddSceneObjectTween.h"
#include "ui/AddTaskAnim.h"
#include "ui/CanvasGroupTween.h"
#include "ui/InitSpriteRender.h"

namespace game {

void RegisterUiComponents() {
    CanvasGroupTween::Register();
    AddTaskAnim::Register();
    InitSpriteRender::Register();
    engine::ComponentRegistry::Register<AddSceneObjectTween>("AddSceneObjectTween");
}

}  // namespace game
