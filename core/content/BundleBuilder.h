#pragma once

#include <filesystem>
#include <string>

#include "core/content/BundleManifest.h"
#include "core/content/BundleVersionList.h"

namespace game {

/// What to build: the content folder, where the bundles go, the version
/// number of the lists, and optionally the PEM Ed25519 key to sign "vercdn".
struct BundleBuildDef {
    std::filesystem::path content;
    std::filesystem::path output;
    int version = 1;
    std::string signingKeyPem;
};

struct BundleBuildResult {
    bool ok = false;
    std::string error;
    BundleManifest manifest;
    /// Every file written ("vercdn"); the base-content part is "ver".
    BundleVersionList list;
};

/// Builds asset bundles, the manifest and the version lists from a content
/// folder (layout and rules in docs/bundles.md). The same content always
/// gives the same bytes, so an unchanged bundle keeps its digest.
class BundleBuilder {
public:
    static BundleBuildResult Build(const BundleBuildDef& def);

    /// The asset path of a content file ("Resources/Level/1.json" gives
    /// "Assets/Res/Level/1.json"); empty for files that are not assets.
    static std::string AssetPathOf(const std::string& contentRelative);
    /// The bundle an asset path goes into, and its pack (0: base content).
    static std::string BundleOf(const std::string& assetPath, int& pack);
};

}  // namespace game
