#pragma once

#include "engine/Graphic.h"
#include "engine/Texture2D.h"

namespace engine {

/// A UI graphic showing a whole texture.
class RawImage : public Graphic {
public:
    RawImage() = default;
    RawImage(const RawImage&) = default;

    Ref<Texture2D> texture;
};

}  // namespace engine
