/*
 * Turns a content folder into zip bundles, a manifest and two version lists, with an optional
 * signature over the full list. Build first walks the folder and asks AssetPathOf, then BundleOf,
 * where each file belongs, collecting the answers in sorted maps. It then writes the bundles and
 * records their size and digest, and after them writes the manifest and the lists, since those
 * describe finished files. The result carries the manifest, the list and any error, and an early
 * return leaves the files already written in place.
 */
#include "core/content/BundleBuilder.h"

// Content layout -> asset paths:
//   Resources/<p>     -> Assets/Res/<p>
//   Scenes/<p>        -> Assets/Res/Scenes/<p>
//   Lua/<p>.lua       -> Assets/Res/Lua/<p>.lua.bytes
//   DLC/<id>/<p>      -> Assets/Res/DLC/<id>/<p>, in pack <id>
// Base assets go into one bundle per first folder under Assets/Res
// ("level.bundle"); a pack's assets into one bundle per first folder under
// DLC/<id> ("pack3_room.bundle"), files directly in it into "pack3.bundle".

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "core/content/BundleArchive.h"
#include "core/content/BundleFiles.h"

namespace game {
namespace {

// Ends in a slash: BundleOf cuts off exactly this many characters to get the path below the root.
constexpr const char* kAssetRoot = "Assets/Res/";

bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.rfind(prefix, 0) == 0;
}
// The size test comes first because the subtraction would wrap around for a string shorter than
// the suffix.
bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Drops the folders and the last extension only, so "Scenes/a.b.json" gives "a.b".
std::string Stem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

}  // namespace

// Matching is case-sensitive and expects forward slashes, with `rel` relative to the content
// folder. An empty result means "skip this file": .meta files, names that start with a dot, and
// anything outside the four known top folders.
std::string BundleBuilder::AssetPathOf(const std::string& rel) {
    if (rel.empty() || EndsWith(rel, ".meta")) return {};
    if (std::filesystem::path(rel).filename().string().front() == '.') return {};
    // 10 is the length of "Resources/". This is the one prefix that is dropped; the other folders
    // keep their name below the asset root.
    if (StartsWith(rel, "Resources/")) return kAssetRoot + rel.substr(10);
    if (StartsWith(rel, "Scenes/")) return kAssetRoot + rel;
    if (StartsWith(rel, "Lua/")) return kAssetRoot + (EndsWith(rel, ".lua") ? rel + ".bytes" : rel);
    if (StartsWith(rel, "DLC/")) return kAssetRoot + rel;
    return {};
}

// Expects a path that AssetPathOf made, because the root is cut off by length without a test.
// "Assets/Res/DLC/3/Room/a.png" leaves "DLC/3/Room/a.png", so the id is "3", the path in the pack
// is "Room/a.png" and the result is "pack3_room.bundle" with `pack` 3. Folder names are lowered,
// so "Level" and "level" share one bundle.
std::string BundleBuilder::BundleOf(const std::string& assetPath, int& pack) {
    pack = 0;
    const std::string rest = assetPath.substr(std::string_view(kAssetRoot).size());
    if (StartsWith(rest, "DLC/")) {
        const std::string id = rest.substr(4, rest.find('/', 4) - 4);
        try {
            // std::stoi throws when the id does not start with a number. Such a folder is treated
            // as base content and ends up in "dlc.bundle" through the general rule below.
            pack = std::stoi(id);
        } catch (const std::exception&) {
            pack = 0;
        }
        if (pack > 0) {
            const std::string inPack = rest.substr(rest.find('/', 4) + 1);
            const std::size_t cut = inPack.find('/');
            const std::string prefix = "pack" + std::to_string(pack);
            return cut == std::string::npos ? prefix + ".bundle"
                                            : prefix + "_" + Lower(inPack.substr(0, cut)) + ".bundle";
        }
    }
    const std::size_t slash = rest.find('/');
    // A file directly under the asset root has no folder to name its bundle after.
    if (slash == std::string::npos) return "res.bundle";
    return Lower(rest.substr(0, slash)) + ".bundle";
}

BundleBuildResult BundleBuilder::Build(const BundleBuildDef& def) {
    BundleBuildResult result;
    std::error_code ec;
    if (!std::filesystem::is_directory(def.content, ec)) {
        result.error = def.content.string() + ": not a content folder";
        return result;
    }
    std::filesystem::create_directories(def.output, ec);
    if (ec) {
        result.error = def.output.string() + ": cannot create (" + ec.message() + ")";
        return result;
    }

    // bundle -> (asset path -> content file), sorted so the output is stable.
    std::map<std::string, std::map<std::string, std::filesystem::path>> bundles;
    std::map<std::string, int> bundlePack;
    // Errors go into `ec` instead of being thrown. A failed step also ends the loop, so the test
    // after it is what tells a broken listing from a complete one.
    for (auto it = std::filesystem::recursive_directory_iterator(def.content, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        // The generic form uses forward slashes on every platform, which the prefix tests in
        // AssetPathOf rely on.
        const std::string rel = std::filesystem::relative(it->path(), def.content).generic_string();
        const std::string asset = AssetPathOf(rel);
        if (asset.empty()) continue;
        int pack = 0;
        const std::string bundle = BundleOf(asset, pack);
        // Directory order is unspecified; the nested maps sort bundles and entries by name, so the
        // archives do not depend on it.
        bundles[bundle][asset] = it->path();
        bundlePack[bundle] = pack;
        result.manifest.assets[asset] = bundle;
        if (EndsWith(asset, ".spriteatlas")) result.manifest.atlases[Stem(asset)] = asset;
        // Only base scenes are registered here; a scene inside a DLC folder has a different prefix
        // and is listed as a plain asset.
        if (StartsWith(asset, std::string(kAssetRoot) + "Scenes/") && EndsWith(asset, ".json"))
            result.manifest.scenes[Stem(asset)] = asset;
    }
    if (ec) {
        result.error = def.content.string() + ": cannot list (" + ec.message() + ")";
        return result;
    }

    result.list.version = def.version;
    for (const auto& [bundle, assets] : bundles) {
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries;
        for (const auto& [asset, file] : assets) {
            std::ifstream in(file, std::ios::binary);
            entries.emplace_back(
                asset, std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        }
        const std::filesystem::path out = def.output / bundle;
        if (!BundleArchive::Write(out, entries, result.error)) return result;
        const int pack = bundlePack[bundle];
        if (pack > 0) result.manifest.packs[pack].push_back(bundle);
        // Size and digest are taken from the finished archive, not from the entries, because the
        // downloader compares them with the bundle file it receives.
        result.list.Put({bundle, static_cast<std::int64_t>(std::filesystem::file_size(out)),
                         BundleFiles::Sha256File(out).value_or(""), pack});
    }

    // Must follow the loop above, which fills in the bundles of each pack.
    const std::string manifestText = result.manifest.ToJson();
    if (!BundleFiles::WriteTextAtomic(def.output / "manifest.json", manifestText)) {
        result.error = (def.output / "manifest.json").string() + ": cannot write";
        return result;
    }
    // The text is written unchanged, so its own length and digest are also those of the file. Pack
    // 0 puts the manifest into the base list too.
    result.list.Put(
        {"manifest.json", static_cast<std::int64_t>(manifestText.size()), BundleFiles::Sha256(manifestText), 0});

    // "ver" holds just the files of pack 0, while "vercdn" holds the packs as well; both carry the
    // same version number.
    BundleVersionList base;
    base.version = def.version;
    for (const BundleFile& f : result.list.files)
        if (f.pack == 0) base.files.push_back(f);
    // Kept in a variable so that the signature below covers exactly the bytes written to "vercdn".
    const std::string listText = result.list.ToJson();
    if (!base.Save(def.output / "ver") || !BundleFiles::WriteTextAtomic(def.output / "vercdn", listText)) {
        result.error = def.output.string() + ": cannot write the version lists";
        return result;
    }
    if (!def.signingKeyPem.empty()) {
        const std::string signature = BundleFiles::Sign(listText, def.signingKeyPem);
        if (signature.empty()) {
            result.error = "the signing key is not a PEM Ed25519 private key";
            return result;
        }
        // The closing newline is harmless to a check with BundleFiles::VerifySignature, which
        // trims it before decoding the hex.
        if (!BundleFiles::WriteTextAtomic(def.output / "vercdn.sig", signature + "\n")) {
            result.error = (def.output / "vercdn.sig").string() + ": cannot write";
            return result;
        }
    }
    result.ok = true;
    return result;
}

}  // namespace game
