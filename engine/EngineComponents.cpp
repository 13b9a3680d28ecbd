#include "engine/EngineComponents.h"

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider2D.h"
#include "engine/ComponentRegistry.h"
#include "engine/EventSystem.h"
#include "engine/Renderer.h"
#include "engine/SpriteMask.h"
#include "engine/Text.h"
#include "engine/TrailRenderer.h"
#include "engine/UniversalAdditionalCameraData.h"

namespace engine {

void RegisterEngineComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<CanvasScaler>("CanvasScaler");
    ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<SpriteMask>("SpriteMask");
    ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D");
    ComponentRegistry::Register<Animator>("Animator");
    ComponentRegistry::Register<UniversalAdditionalCameraData>("UniversalAdditionalCameraData");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<ParticleSystemRenderer>("ParticleSystemRenderer");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<TrailRenderer>("TrailRenderer");
    AudioClip::RegisterResourceLoaders();
    EventSystem::Install();
}

}  // namespace engine
