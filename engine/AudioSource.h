#pragma once

#include "engine/AudioClip.h"
#include "engine/MonoBehaviour.h"

namespace engine {

/// Plays a clip. Headless: keeps clip, volume, loop and play state, and stops
/// a non-looping clip once its length has passed in simulated time.
class AudioSource : public MonoBehaviour {
public:
    AudioSource() = default;
    AudioSource(const AudioSource&) = default;

    Ref<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    /// 0 highest, 256 lowest.
    int priority = 128;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    /// Plays `c` once over whatever plays (counted, not tracked in isPlaying).
    void PlayOneShot(AudioClip* c, float volumeScale = 1.0f);

    bool isPlaying() const { return playing_ && !paused_; }
    /// Seconds into the current clip.
    float time() const { return position_; }
    int oneShotCount() const { return oneShots_; }
    /// Volume of the last one-shot (volume × scale).
    float lastOneShotVolume() const { return lastOneShotVolume_; }

    void Deserialize(const SerializedObject& fields) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    bool playing_ = false;
    bool paused_ = false;
    float position_ = 0.0f;
    int oneShots_ = 0;
    float lastOneShotVolume_ = 0.0f;
};

}  // namespace engine
