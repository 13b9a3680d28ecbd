#include "match/play/LevelSoundInterval.h"

#include <memory>
#include <optional>

#include "core/sound/SoundManager.h"
#include "match/play/LevelManager.h"

namespace game {
namespace {

// Asks the controller each time: levels come and go, the hook stays.
class LevelSoundInterval : public LuaFramework::SoundManager::LevelRepeatInterval {
public:
    std::optional<float> RepeatInterval() override {
        const LevelManager* lm = LevelManager::Ins();
        if (!lm) return std::nullopt;
        return lm->sameSoundInterval;
    }
};

}  // namespace

void InstallLevelSoundInterval() {
    LuaFramework::SoundManager::LevelRepeatInterval::Install(std::make_shared<LevelSoundInterval>());
}

}  // namespace game
