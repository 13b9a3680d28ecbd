/*
 * Keeps the device switches in memory and writes them to PlayerPrefs as one JSON text. Load fills
 * an object from that text, and the setters change a field and then call SaveSetting, which
 * rewrites the whole text. The time stamp is tied into saving: PlayTimeStamp and SaveSetting call
 * each other to replace a 0 before it is written.
 */
#include "core/record/LocalSetting.h"

#include <algorithm>
#include <utility>

#include "core/config/GameConfig.h"
#include "core/content/Versions.h"
#include "core/log/LogCtrl.h"
#include "core/record/MusicSwitchHook.h"
#include "core/record/RecordHelpers_private.h"
#include "core/record/UserDataSdk.h"
#include "core/util/JsonRecord.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace game {
namespace {

void LogSwitch(bool value) {
    LogCtrl::Log(std::string(">>>>>>>>>>>>>>>>> ") + LogCtrl::BoolText(value));
}

}  // namespace

std::unique_ptr<LocalSetting> LocalSetting::Load() {
    auto setting = std::make_unique<LocalSetting>();
    const std::string text = engine::PlayerPrefs::GetString(kKey);
    if (text.empty()) return setting;
    if (const JsonReadResult read = JsonRecord::ReadText(text, *setting, JsonRecord::Policy::Loose); !read) {
        detail::KeepAside(kKey, text, read.Message());
        // A new object is returned because the failed read may already have filled some fields.
        return std::make_unique<LocalSetting>();
    }
    return setting;
}

void LocalSetting::SetSoundOn(bool value) {
    if (soundOn == value) return;
    soundOn = value;
    SaveSetting();
}

void LocalSetting::SetMusicOn(bool value) {
    LogSwitch(value);
    // Compared before the assignment, since the hook must run even when the value is unchanged.
    const bool changed = musicOn != value;
    musicOn = value;
    MusicSwitchHook::Current().SetBgSound(value);
    if (changed) SaveSetting();
}

void LocalSetting::SetShakeOn(bool value) {
    LogSwitch(value);
    if (shakeOn == value) return;
    shakeOn = value;
    SaveSetting();
}

void LocalSetting::SetSignOn(bool value) {
    if (signOn == value) return;
    signOn = value;
    SaveSetting();
}

void LocalSetting::SetLoginType(std::optional<std::string> value) {
    if (loginType == value) return;
    loginType = std::move(value);
    SaveSetting();
}

std::int64_t LocalSetting::PlayTimeStamp() {
    if (playTimeStamp != 0) return playTimeStamp;
    // Set before SaveSetting runs; with the stamp still 0, the two methods would call each other
    // without end.
    playTimeStamp = detail::UnixSeconds();
    SaveSetting();
    const std::string now = std::to_string(playTimeStamp);
    LogCtrl::Log("playTimeStamp " + now + " " + now);
    return playTimeStamp;
}

void LocalSetting::SetPlayTimeStamp(std::int64_t value) {
    // With a stamp of 100, the values 90 and 100 are ignored and 101 is saved.
    if (value <= playTimeStamp) return;
    playTimeStamp = value;
    SaveSetting();
}

void LocalSetting::SetTimeStamp(std::int64_t serverTime) {
    if (serverTime == -1) {
        SetPlayTimeStamp(detail::UnixSeconds());
    } else {
        // Bypasses the setter, so a server time can also lower the stamp. A serverTime of 0 is
        // replaced by the current time and saved when the log line below calls PlayTimeStamp.
        playTimeStamp = serverTime;
    }
    LogCtrl::Log("playTimeStamp " + std::to_string(PlayTimeStamp()) + "/" + std::to_string(serverTime));
}

void LocalSetting::SaveSetting() {
    // The text carries the stamp as PlayTimeStamp reads it: a 0 is filled in
    // first, and that fill saves the settings itself.
    if (playTimeStamp == 0) {
        PlayTimeStamp();
        return;
    }
    const std::string text = JsonRecord::WriteText(*this);
    LogCtrl::Log("localSetting=" + engine::Debug::Clip(text));
    engine::PlayerPrefs::SetString(kKey, text);
}

bool LocalSetting::CheckPackDownloaded(int id) const {
    const GameConfig* config = GameConfig::Instance();
    const bool useBundles = config && config->UseAssetBundle;
    // A missing config counts as not using bundles, so the pack is reported as present.
    if (!UserDataSdk::Get().GetOtherPacks() || !useBundles) return true;
    if (std::find(bundleIds.begin(), bundleIds.end(), id) != bundleIds.end()) return true;
    return Versions::IsPackLoaded(id);
}

}  // namespace game
