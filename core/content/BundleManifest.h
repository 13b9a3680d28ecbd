#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The bundle manifest ("manifest.json", docs/bundles.md): which bundle holds
/// each asset, the atlas of each atlas short name, the asset of each scene
/// name and the bundles of each pack.
struct BundleManifest {
    std::map<std::string, std::string> assets;
    std::map<std::string, std::string> atlases;
    std::map<std::string, std::string> scenes;
    std::map<int, std::vector<std::string>> packs;

    /// Broken text is logged naming `source` and gives none; entries whose
    /// bundle name is unsafe are logged and left out.
    static std::optional<BundleManifest> Parse(std::string_view text, const std::string& source);
    std::string ToJson() const;
};

}  // namespace game
