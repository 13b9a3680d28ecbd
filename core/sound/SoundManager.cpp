/*
 * Plays short sounds, a looping music track and a separately stoppable rainbow sound through
 * engine audio sources. Short sounds share a pool built in Awake and indexed by configured
 * priority; music and rainbow each get a source on first use. Clips come through LoadSound, which
 * caches them and records their asset paths, and UnloadSound and ClearAllSound use those records
 * to release assets. The play calls need `instance`, which Awake sets; without it they play
 * nothing.
 */
#include "core/sound/SoundManager.h"

#include <algorithm>

#include "core/config/GameConfig.h"
#include "core/log/LogCtrl.h"
#include "core/record/LocalDataManager.h"
#include "core/record/MusicSwitchHook.h"
#include "core/resources/ResManager.h"
#include "core/sound/SoundKey.h"
#include "core/timers/LTimer.h"
#include "core/timers/vp_Timer.h"
#include "engine/GameObject.h"
#include "engine/HookSlot.h"

namespace game::LuaFramework {
namespace {

// What the manager needs of its neighbours, one place each.
engine::AudioClip* LoadClip(const std::string& path, std::string& resPath) {
    return ResManager::LoadSoundSyn(path, resPath);
}
void ReleaseAsset(const std::string& path) {
    ResManager::UnloadResAsset(path);
}
// The player's switches; on while no local settings exist.
const LocalSetting* Switches() {
    const LocalDataManager* data = LocalDataManager::instance();
    return data ? data->LocalSetting() : nullptr;
}
bool SoundSwitchOn() {
    const LocalSetting* switches = Switches();
    return !switches || switches->SoundOn();
}
bool MusicSwitchOn() {
    const LocalSetting* switches = Switches();
    return !switches || switches->MusicOn();
}

// The local settings' music switch drives the music through this.
class MusicSwitch final : public MusicSwitchHook {
public:
    void SetBgSound(bool on) override { SoundManager::SetBgSound(on); }
};

// One pool source is made per entry, and a sound's configured priority is an index into this list,
// not an engine value: priority 1 selects the source created with 128.
constexpr int kEnginePriorities[] = {0, 128, 256};

// An empty `part` matches any text, which is why UnloadSound turns an empty path away first.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Stops a source and lets go of its clip.
void Clear(engine::AudioSource& source) {
    source.Stop();
    source.clip = nullptr;
}

}  // namespace

void SoundManager::LevelRepeatInterval::Install(std::shared_ptr<LevelRepeatInterval> hook) {
    engine::HookSlot<LevelRepeatInterval>::Install(std::move(hook));
}

SoundManager::LevelRepeatInterval& SoundManager::LevelRepeatInterval::Current() {
    return engine::HookSlot<LevelRepeatInterval>::Current();
}

void SoundManager::Awake() {
    instance = this;
    MusicSwitchHook::Install(std::make_shared<MusicSwitch>());
    audioSourcelist.clear();
    for (int priority : kEnginePriorities) {
        auto* source = gameObject()->AddComponent<engine::AudioSource>();
        source->priority = priority;
        audioSourcelist.emplace_back(source);
    }
    ReloadConfig();
}

void SoundManager::OnDestroy() {
    // Only the published manager removes the hook, so destroying one that has been replaced leaves
    // its successor's hook in place.
    if (instance.Get() == this) MusicSwitchHook::Install(nullptr);
    if (engine::AudioSource* bg = bgAudioSource.Get(); bg && bg->isPlaying()) bg->Stop();
    bgAudioSource.Reset();
    for (const auto& ref : audioSourcelist)
        if (engine::AudioSource* source = ref.Get(); source && source->isPlaying()) source->Stop();
    audioSourcelist.clear();
}

void SoundManager::ReloadConfig() {
    soundConfigs.clear();
    const GameConfig* config = GameConfig::Instance();
    if (!config) return;
    // The loop's range keeps the whole temporary setting alive while its `sounds` are visited.
    // std::move is only a cast, so `param.name` is still intact when it is read as the key. If a
    // name occurs twice, the later entry wins.
    for (SoundParam& param : SoundSetting::FromJson(config->soundSetting, "GameConfig.soundSetting").sounds)
        soundConfigs[param.name] = std::move(param);
}

engine::AudioClip* SoundManager::LoadSound(const std::string& clipPath) {
    // The cache does not prove the clip still exists: an entry whose reference has gone empty
    // falls through to a fresh load.
    if (auto cached = loadedClips.find(clipPath); cached != loadedClips.end()) {
        if (engine::AudioClip* clip = cached->second.Get()) return clip;
    }
    std::string resPath;
    engine::AudioClip* clip = LoadClip(clipPath, resPath);
    if (!clip) return nullptr;
    loadedClips[clipPath] = clip;
    // A reload replaces the old record, so there is one per clip path and UnloadSound has a single
    // one to erase.
    auto record = std::find_if(_clipPaths.begin(), _clipPaths.end(),
                               [&clipPath](const auto& entry) { return entry.first == clipPath; });
    if (record != _clipPaths.end())
        record->second = resPath;
    else
        _clipPaths.emplace_back(clipPath, resPath);
    return clip;
}

// Null for an index outside the pool: with three sources, 0 to 2 are accepted and 3 is not.
engine::AudioSource* SoundManager::GetAudioSource(int index) const {
    if (index < 0 || index >= static_cast<int>(audioSourcelist.size())) return nullptr;
    return audioSourcelist[static_cast<std::size_t>(index)].Get();
}

float SoundManager::PlaySound(const std::string& clipPath, float volume, int loopTimes, const std::string& loopID) {
    SoundManager* self = instance.Get();
    return self ? self->PlayShort(clipPath, volume, loopTimes, loopID) : 0.0f;
}

// Returns the time the sound takes, so callers can wait for it: a 0.5 second clip gives 0.5, or
// 2.0 with loopTimes 4. It is 0 when sound is switched off or the clip or source is missing.
float SoundManager::PlayShort(const std::string& clipPath, float volume, int loopTimes, const std::string& loopID) {
    if (!SoundSwitchOn()) return 0.0f;
    SoundParam param;
    if (auto found = soundConfigs.find(clipPath); found != soundConfigs.end()) param = found->second;
    engine::AudioClip* clip = LoadSound(kUISounds + clipPath);
    engine::AudioSource* source = GetAudioSource(static_cast<int>(param.priority));
    if (!clip || !source) return 0.0f;

    if (loopTimes != 0) {
        // Without an id the repeat runs under its key, so it can be stopped by it.
        const std::string& timerId = loopID.empty() ? clipPath : loopID;
        // Only repeats without an id are remembered, for ClearAllSound to cancel. A caller that
        // gives an id has to end the repeat itself through StopSound.
        if (loopID.empty()) keyLoops_.insert(clipPath);
        // References and not raw pointers, because the source or the clip may be gone by the time
        // a repeat fires.
        engine::Ref<engine::AudioSource> onSource(source);
        engine::Ref<engine::AudioClip> once(clip);
        LTimer::Invoke(
            [onSource, once, volume] {
                if (onSource && once) onSource->PlayOneShot(once.Get(), volume);
            },
            0.0f, clip->length, static_cast<float>(loopTimes), timerId);
        return clip->length * static_cast<float>(loopTimes);
    }

    // A blocked key is not played again, yet the clip's length is still returned below. With an
    // interval of 0.1, a second call 0.05 seconds later is silent.
    if (std::find(playingSounds.begin(), playingSounds.end(), clipPath) == playingSounds.end()) {
        source->PlayOneShot(clip, volume * param.volume);
        LogCtrl::Log("PlaySound {0}", clip->name);
        const std::optional<float> interval = LevelRepeatInterval::Current().RepeatInterval();
        // With no interval set nothing is blocked, and coin_collect never is.
        if (interval && clipPath != SoundKey::coin_collect) {
            playingSounds.push_back(clipPath);
            // The timer may outlive the manager, so the callback checks this reference before
            // using it.
            engine::Ref<SoundManager> owner(this);
            // Not cancellable: a level change cancelling all calls must not leave the key blocked.
            vp_Timer::In(
                *interval,
                [owner, clipPath] {
                    if (SoundManager* manager = owner.Get()) manager->Unblock(clipPath);
                },
                false);
        }
    }
    return clip->length;
}

void SoundManager::Unblock(const std::string& key) {
    if (auto it = std::find(playingSounds.begin(), playingSounds.end(), key); it != playingSounds.end())
        playingSounds.erase(it);
}

// Stops the whole pool whatever the id; the id only selects the timer. Stopping the sources would
// not end a repeat by itself, as its timer would play the clip again.
void SoundManager::StopSound(const std::string& loopID) {
    SoundManager* self = instance.Get();
    if (!self) return;
    for (const auto& ref : self->audioSourcelist)
        if (engine::AudioSource* source = ref.Get()) source->Stop();
    if (loopID.empty()) return;
    LTimer::InvokeCancel(loopID);
    self->keyLoops_.erase(loopID);
}

void SoundManager::PlayRainbowSound() {
    SoundManager* self = instance.Get();
    if (!self || !SoundSwitchOn()) return;
    if (!rainbowSource) rainbowSource = self->gameObject()->AddComponent<engine::AudioSource>();
    if (engine::AudioClip* clip = self->LoadSound(kUISounds + SoundKey::lightball_start))
        rainbowSource->PlayOneShot(clip, 1.0f);
}

void SoundManager::StopRainbowSound() {
    if (engine::AudioSource* source = rainbowSource.Get()) source->Stop();
}

engine::AudioSource* SoundManager::PlayBgSound(const std::string& clipPath, float volume) {
    SoundManager* self = instance.Get();
    if (!self) return nullptr;
    if (!bgAudioSource) bgAudioSource = self->gameObject()->AddComponent<engine::AudioSource>();
    engine::AudioSource* bg = bgAudioSource.Get();
    // Another track is loaded: it is stopped and its asset released before the new one takes the
    // source.
    if (const engine::AudioClip* current = bg->clip.Get(); current && current->name != clipPath) {
        bg->Stop();
        UnloadSound(current->name);
    }
    // Read again because UnloadSound may just have cleared the source's clip. If the requested
    // track is already set, the source is left untouched, volume included.
    const engine::AudioClip* current = bg->clip.Get();
    if (!current || current->name != clipPath) {
        bg->clip = self->LoadSound(kBgSounds + clipPath);
        bg->volume = volume;
        bg->loop = true;
        // With music switched off the track is still set, so SetBgSound(true) can start it later.
        if (MusicSwitchOn()) bg->Play();
    }
    return bg;
}

void SoundManager::StopBgSound() {
    if (engine::AudioSource* bg = bgAudioSource.Get()) bg->Stop();
}

void SoundManager::StopBgSound(const std::string& clipPath) {
    if (clipPath.empty()) {
        StopBgSound();
        return;
    }
    SoundManager* self = instance.Get();
    if (!self) return;
    if (auto found = self->bgSourceList.find(clipPath); found != self->bgSourceList.end()) {
        if (engine::AudioSource* source = found->second.Get()) source->Stop();
        self->bgSourceList.erase(found);
    }
}

void SoundManager::SetBgSound(bool bOn) {
    // The state goes to the configuration even when no music source exists yet.
    if (GameConfig* config = GameConfig::Instance()) config->SetSoundState(bOn);
    engine::AudioSource* bg = bgAudioSource.Get();
    if (!bg) return;
    if (bOn)
        bg->Play();
    else
        bg->Stop();
}

void SoundManager::ClearAllSound(bool onlySound) {
    engine::AudioSource* bg = bgAudioSource.Get();
    // Music is kept only for a sound-only clear, while it plays or while the switch holds it
    // silent, so that it can resume. If it is stopped with the switch on, it is cleared too.
    const bool musicSurvives = onlySound && ((bg && bg->isPlaying()) || !MusicSwitchOn());
    if (!musicSurvives && bg) Clear(*bg);
    if (engine::AudioSource* rainbow = rainbowSource.Get()) Clear(*rainbow);
    loadedClips.clear();

    SoundManager* self = instance.Get();
    if (!self) return;
    if (musicSurvives) {
        // Without a music clip nothing needs to stay loaded.
        const engine::AudioClip* music = bg ? bg->clip.Get() : nullptr;
        // The music's own asset is recognised by its clip name within the asset path and spared.
        for (const auto& [clipPath, assetPath] : self->_clipPaths)
            if (!music || !Contains(assetPath, music->name)) ReleaseAsset(assetPath);
    }
    self->_clipPaths.clear();
    for (const std::string& key : self->keyLoops_) LTimer::InvokeCancel(key);
    self->keyLoops_.clear();
}

void SoundManager::UnloadSound(const std::string& path) {
    SoundManager* self = instance.Get();
    if (path.empty() || !self) return;
    // A match by substring, so a bare clip name works: "bgm_01" finds the record whose path ends
    // in it. The first matching record is taken.
    auto record = std::find_if(self->_clipPaths.begin(), self->_clipPaths.end(),
                               [&path](const auto& entry) { return Contains(entry.first, path); });
    if (record == self->_clipPaths.end()) return;
    engine::AudioSource* bg = bgAudioSource.Get();
    engine::AudioSource* rainbow = rainbowSource.Get();
    // The source lets go of the clip before its asset is released below.
    if (bg && bg->clip && Contains(path, bg->clip->name))
        Clear(*bg);
    else if (rainbow && rainbow->clip && Contains(path, rainbow->clip->name))
        Clear(*rainbow);
    // Copied, because erasing the record would leave references to its strings dangling.
    const auto [clipPath, assetPath] = *record;
    self->_clipPaths.erase(record);
    ReleaseAsset(assetPath);
    loadedClips.erase(clipPath);
}

}  // namespace game::LuaFramework
