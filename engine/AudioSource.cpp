/*
 * Tracks a sound source's play state in simulated time and registers the loaders that create
 * AudioClip objects. Play, Pause and Stop set two flags and a position; Update advances the
 * position while the source plays unpaused, then wraps or stops at the clip's end.
 */
#include "engine/AudioSource.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/Resources.h"
#include "engine/SerializedObject.h"
#include "engine/Time.h"

namespace engine {

void AudioClip::RegisterResourceLoaders() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto loader = [](const std::string& file, const std::string& path) -> std::unique_ptr<Object> {
        float seconds = 1.0f;
        std::ifstream side(file + ".len");
        if (side) side >> seconds;
        // Written as a negation so that NaN fails too; unreadable text, zero and negative lengths
        // also end up as 1 second.
        if (!(seconds > 0.0f)) seconds = 1.0f;
        return std::make_unique<AudioClip>(std::filesystem::path(path).filename().string(), seconds);
    };
    for (const char* ext : {".wav", ".ogg", ".mp3"})
        Resources::RegisterLoader(std::type_index(typeid(AudioClip)), ext, loader);
}

void AudioSource::Play() {
    // Without a clip this leaves the source stopped. Calling it during playback restarts from 0.
    playing_ = clip.Get() != nullptr;
    paused_ = false;
    position_ = 0.0f;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0.0f;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
    if (!c) return;
    ++oneShots_;
    lastOneShotVolume_ = volume * volumeScale;
}

void AudioSource::Deserialize(const SerializedObject& fields) {
    fields.Read("volume", volume);
    fields.Read("pitch", pitch);
    fields.Read("loop", loop);
    fields.Read("mute", mute);
    fields.Read("playOnAwake", playOnAwake);
    fields.Read("priority", priority);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Update() {
    if (!isPlaying()) return;
    const AudioClip* c = clip.Get();
    if (!c) {
        Stop();
        return;
    }
    position_ += Time::deltaTime() * pitch;
    if (position_ < c->length) return;
    // Wrapping keeps the overshoot: position 2.5 in a 2 second clip continues at 0.5. A zero
    // length would make fmod return NaN.
    if (loop)
        position_ = c->length > 0.0f ? std::fmod(position_, c->length) : 0.0f;
    else
        Stop();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
