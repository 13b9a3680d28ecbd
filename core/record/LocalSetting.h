#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

/// The switches of this device (sound, music, vibration, sign-in, last login
/// type, play time stamp), saved at once on every change as JSON under
/// "LocalSetting". Main thread only.
class LocalSetting {
public:
    static constexpr const char* kKey = "LocalSetting";

    /// The defaults: sound, music and vibration on, sign-in off, no login type, stamp 0.
    LocalSetting() = default;

    /// The settings stored under kKey: defaults for an empty or missing text;
    /// an unreadable text is kept aside (logged) and gives defaults.
    static std::unique_ptr<LocalSetting> Load();

    bool SoundOn() const { return soundOn; }
    void SetSoundOn(bool value);
    bool MusicOn() const { return musicOn; }
    /// Logs; applies the switch to the background music on every write; saves on change.
    void SetMusicOn(bool value);
    bool ShakeOn() const { return shakeOn; }
    void SetShakeOn(bool value);
    bool SignOn() const { return signOn; }
    void SetSignOn(bool value);
    const std::optional<std::string>& LoginType() const { return loginType; }
    /// Saves when the text changed (an absent text differs from an empty one).
    void SetLoginType(std::optional<std::string> value);
    /// Unix seconds (UTC); a stored 0 becomes the current time, which is saved.
    std::int64_t PlayTimeStamp();
    /// Only raises the stamp (and saves); any other value is ignored.
    void SetPlayTimeStamp(std::int64_t value);
    /// -1: raises the stamp to now; else stores serverTime without saving.
    void SetTimeStamp(std::int64_t serverTime);
    /// Writes the JSON text under kKey (logged as "localSetting=").
    void SaveSetting();
    /// False only when separate pack downloads are on, bundles are in use, the
    /// id is not built in and the bundle system does not list it as loaded.
    bool CheckPackDownloaded(int id) const;

    /// The JSON field list of the saved text (core/util/JsonRecord.h).
    template <class Self, class V>
    static void JsonFields(Self& r, V& v) {
        v("SoundOn", r.soundOn);
        v("MusicOn", r.musicOn);
        v("ShakeOn", r.shakeOn);
        v("SignOn", r.signOn);
        v("LoginType", r.loginType);
        v("PlayTimeStamp", r.playTimeStamp);
    }

private:
    bool soundOn = true;
    bool musicOn = true;
    bool shakeOn = true;
    bool signOn = false;
    std::optional<std::string> loginType = std::string();
    std::int64_t playTimeStamp = 0;
    std::vector<int> bundleIds{0};  // packs built into the application; not saved
};

}  // namespace game
