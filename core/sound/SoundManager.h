#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/config/SoundSetting.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game::LuaFramework {

/// Short sounds and music for native code and scripts. Short sounds are clips
/// "Sounds/UISounds/<SoundKey>" played on three shared effect sources (one per
/// PriorityEnum); music is "Sounds/BgSounds/<BgSoundKey>" on one looping
/// source; the rainbow piece has a source of its own. All sources sit on the
/// manager's object. The class-level operations work through `instance` and
/// do nothing (0, null) without one. Main thread only.
class SoundManager : public engine::MonoBehaviour {
public:
    /// The running level's repeat interval; the board library installs it,
    /// the neutral one answers nothing (no level manager).
    class LevelRepeatInterval {
    public:
        virtual ~LevelRepeatInterval() = default;
        /// The interval in seconds, or nothing while no level manager exists.
        virtual std::optional<float> RepeatInterval() { return std::nullopt; }
        /// Installs `hook`; null puts the neutral one back.
        static void Install(std::shared_ptr<LevelRepeatInterval> hook);
        /// The installed hook, else the neutral one. Valid until the next Install.
        static LevelRepeatInterval& Current();
    };

    static constexpr const char* kUISounds = "Sounds/UISounds/";
    static constexpr const char* kBgSounds = "Sounds/BgSounds/";

    SoundManager() = default;
    SoundManager(const SoundManager&) = delete;

    inline static engine::Ref<SoundManager> instance;
    /// Scripts read and write it; the operations do not use it.
    inline static std::string soundRoot = "Sounds/";
    /// Clip cache by full clip path.
    inline static std::map<std::string, engine::Ref<engine::AudioClip>> loadedClips;
    inline static engine::Ref<engine::AudioSource> bgAudioSource;
    inline static engine::Ref<engine::AudioSource> rainbowSource;

    /// Short-sound keys blocked against a repeat within the level's interval.
    std::vector<std::string> playingSounds;
    /// Effect sources, index = PriorityEnum value (engine priorities 0, 128, 256).
    std::vector<engine::Ref<engine::AudioSource>> audioSourcelist;
    /// Named extra music sources (nothing fills it).
    std::map<std::string, engine::Ref<engine::AudioSource>> bgSourceList;
    /// Full clip path -> the asset path it was loaded from, in load order.
    std::vector<std::pair<std::string, std::string>> _clipPaths;
    std::map<std::string, SoundParam> soundConfigs;

    static SoundManager* Instance() { return instance.Get(); }
    static void SetInstance(SoundManager* value) { instance = value; }
    /// Installs (or, with an empty function, removes) the level's repeat interval.

    /// Plays a short sound; returns its length (× loopTimes when repeating), 0
    /// with sound off. A non-zero loopTimes repeats it back to back (below 0:
    /// until stopped) on the timer `loopID`, or on the key's own timer without an id.
    static float PlaySound(const std::string& clipPath, float volume = 1.0f, int loopTimes = 0,
                           const std::string& loopID = {});
    /// Stops the effect sources and the repeat of `loopID` (an id or a key).
    static void StopSound(const std::string& loopID = {});
    static void PlayRainbowSound();
    static void StopRainbowSound();
    /// Switches the music; the same key again changes nothing. The source is
    /// owned by the manager's object.
    static engine::AudioSource* PlayBgSound(const std::string& clipPath, float volume = 0.5f);
    static void StopBgSound();
    /// Empty: StopBgSound(); else stops and forgets the extra source of that name.
    static void StopBgSound(const std::string& clipPath);
    /// Applies the music switch to the loading music and the music source.
    static void SetBgSound(bool bOn);
    /// Stops and forgets clips; with onlySound, music that plays (or is
    /// switched off) survives with its asset. Also stops key-bound repeats.
    static void ClearAllSound(bool onlySound = false);
    /// Releases the first loaded clip whose full path contains `path`.
    static void UnloadSound(const std::string& path);

    /// Rebuilds soundConfigs from the game configuration's sound table.
    void ReloadConfig();
    /// The cached clip, else loaded through the resource manager and cached;
    /// null when it cannot be loaded.
    engine::AudioClip* LoadSound(const std::string& clipPath);
    /// The effect source of a PriorityEnum value; null out of range.
    engine::AudioSource* GetAudioSource(int index) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float PlayShort(const std::string& clipPath, float volume, int loopTimes, const std::string& loopID);
    void Unblock(const std::string& key);

    /// Repeats started without an id run under their key; ClearAllSound stops them.
    std::set<std::string> keyLoops_;
};

}  // namespace game::LuaFramework
