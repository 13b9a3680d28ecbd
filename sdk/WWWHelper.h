#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/util/SingletonMono.h"

namespace game::Tavrin::Core::Util {

/// Where the read-only data files shipped with the application lie.
class PathDefine {
public:
    /// The engine's shipped-data folder, read once.
    static const std::string& filepath();
};

/// Loaders of files shipped with the application.
class WWWHelper : public SingletonMono<WWWHelper> {
public:
    /// The text of the shipped file at `path` ("" logged when it cannot be read).
    std::string loadJson(const std::string& path);
    /// The bytes of the shipped file at `path` (empty, logged, when it cannot be read).
    std::vector<std::uint8_t> loadTableBin(const std::string& path);
    /// The text of the packaged text resource named by `path` up to its first
    /// "."; none when there is no such text resource.
    std::optional<std::string> loadTextAsset(const std::string& path);
};

}  // namespace game::Tavrin::Core::Util
