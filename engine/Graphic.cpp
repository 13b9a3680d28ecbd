#include "engine/Graphic.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

bool Graphic::IsActive() const { return isActiveAndEnabled(); }

}  // namespace engine
