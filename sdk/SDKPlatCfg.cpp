/*
 * Fills the record from the given values, moving the strings in; game 7 gives gameId 7 and appId
 * "7".
 */
#include "sdk/SDKPlatCfg.h"

#include <utility>

namespace game {

SDKPlatCfg::SDKPlatCfg(int game_id, int game_version, std::string appKey_, std::string domain_, std::string channel_,
                       std::string sdkVersion_)
    : appKey(std::move(appKey_)),
      appId(std::to_string(game_id)),
      gameId(game_id),
      gameVersion(game_version),
      domain(std::move(domain_)),
      channel(std::move(channel_)),
      sdkVersion(std::move(sdkVersion_)) {}

}  // namespace game
