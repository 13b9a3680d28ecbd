#pragma once

#include <memory>
#include <vector>

#include "core/config/CommonParam.h"
#include "core/config/GameParam.h"

namespace engine {
class SerializedObject;
}

namespace game {

/// The configuration asset: one server parameter set per server type and the
/// common parameters. Held by the configuration component; its parameter sets
/// are shared so that a change to the set in use is seen by every holder.
class GameSetting {
public:
    enum class GameParamType { Eidtor = 0, AndroidTest = 1, Google = 2, IosTest = 3, IosOfficial = 4 };

    /// Index into Settings of the set in use (GameParamType numbers).
    int ServerType = 0;
    std::vector<std::shared_ptr<GameParam>> Settings;
    GameParam EidtorModelParam;
    GameParam TestModelParm;
    GameParam GoogleModelParm;
    std::shared_ptr<CommonParam> commonParam = std::make_shared<CommonParam>();

    /// The set in use, or null (engine error logged) when Settings is empty or
    /// ServerType is not an index into it.
    std::shared_ptr<GameParam> GetGameParam() const;
    /// True for the store builds (server types 2 and 4).
    bool IsOffice() const;

    /// Reads the asset from its serialized form; absent fields keep their value.
    void Deserialize(const engine::SerializedObject& fields);
};

}  // namespace game
