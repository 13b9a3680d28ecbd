/*
 * Fills the component registry with the engine's own types, then sets up audio clip loading and
 * the event system. Each Register call ties a name to a factory and, for a copyable type, records
 * a cloner under the concrete type. After that ComponentRegistry::Create can build these
 * components from their names, so this has to run before anything asks for one by name.
 */
#include "engine/EngineComponents.h"

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/AvatarParts.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Collider2D.h"
#include "engine/ComponentRegistry.h"
#include "engine/ContentSizeFitter.h"
#include "engine/EventSystem.h"
#include "engine/EventTrigger.h"
#include "engine/InputField.h"
#include "engine/LayoutGroup.h"
#include "engine/Mask.h"
#include "engine/MeshRenderer.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/ScrollRect.h"
#include "engine/SpriteMask.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/TrailRenderer.h"
#include "engine/UniversalAdditionalCameraData.h"

namespace engine {

// The strings are the names that scene and template files use, so renaming a class must not change
// its string. Within the registry the order of the calls does not matter as long as the names
// differ; a repeated name would replace the earlier factory. A type left out here, and not
// registered elsewhere, makes Create return null.
void RegisterEngineComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<CanvasScaler>("CanvasScaler");
    ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<SpriteMask>("SpriteMask");
    ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    ComponentRegistry::Register<Collider>("Collider");
    ComponentRegistry::Register<Animator>("Animator");
    ComponentRegistry::Register<Animation>("Animation");
    ComponentRegistry::Register<UniversalAdditionalCameraData>("UniversalAdditionalCameraData");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<ParticleSystemRenderer>("ParticleSystemRenderer");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<RectTransform>("RectTransform");
    ComponentRegistry::Register<RawImage>("RawImage");
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<Avatar>("Avatar");
    ComponentRegistry::Register<AvatarPart>("AvatarPart");
    ComponentRegistry::Register<Cloth>("Cloth");
    ComponentRegistry::Register<ClothCollider>("ClothCollider");
    ComponentRegistry::Register<Toggle>("Toggle");
    ComponentRegistry::Register<ToggleGroup>("ToggleGroup");
    ComponentRegistry::Register<InputField>("InputField");
    ComponentRegistry::Register<ScrollRect>("ScrollRect");
    ComponentRegistry::Register<Mask>("Mask");
    ComponentRegistry::Register<EventTrigger>("EventTrigger");
    ComponentRegistry::Register<TrailRenderer>("TrailRenderer");
    // Rows and columns are registered as separate types; their common base is not, so a file
    // cannot name it. Measuring finds either one through that base.
    ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    // Has an effect only beside a RectTransform: SetLayout returns early when the object has none.
    ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter");
    ComponentRegistry::Register<LayoutElement>("LayoutElement");
    ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
    // These last two calls add no name to the list above, so AudioClip and EventSystem do not
    // become creatable by name through it.
    AudioClip::RegisterResourceLoaders();
    EventSystem::Install();
}

}  // namespace engine
