#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/pools/ObjectPoolItem.h"

namespace game {

/// The pool settings asset: six lists of pool definitions. Its file is a JSON
/// text asset (docs/pools.md). Pool names are unique across the lists.
class PoolerScriptable {
public:
    static constexpr const char* DefaultPath = "Scriptable/PoolSettings";

    std::vector<ObjectPoolItem> dropItems;
    std::vector<ObjectPoolItem> obstacles;
    std::vector<ObjectPoolItem> commonEffects;
    std::vector<ObjectPoolItem> dropItemEffects;
    std::vector<ObjectPoolItem> obstacleEffects;
    std::vector<ObjectPoolItem> others;

    /// Reads the JSON form. Text that is not a JSON object logs one error naming
    /// `source` and gives null; a wrong member type is logged and keeps the default.
    static std::unique_ptr<PoolerScriptable> FromJson(std::string_view text, const std::string& source);
    /// Loads the text asset at `path` from the engine's resources; null (logged) when unusable.
    static std::unique_ptr<PoolerScriptable> Load(const std::string& path = DefaultPath);
};

}  // namespace game
