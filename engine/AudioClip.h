#pragma once

#include <string>

#include "engine/Object.h"

namespace engine {

/// A sound asset. Headless: only its name and length matter.
class AudioClip : public Object {
public:
    AudioClip(std::string clipName, float lengthSeconds) : name(std::move(clipName)), length(lengthSeconds) {}

    std::string name;
    float length = 1.0f;
    /// Registers the .wav/.ogg/.mp3 resource loaders (a file's length is read
    /// from a ".len" side file holding seconds, else 1 s).
    static void RegisterResourceLoaders();
};

}  // namespace engine
