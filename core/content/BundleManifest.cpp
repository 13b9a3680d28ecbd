/*
 * Turns manifest JSON into four lookup maps and back. Parse fails as a whole only when the text is
 * not a JSON object; a bad entry is dropped and the rest is kept. ToJson writes the same four
 * keys, so Parse can read its output again.
 */
#include "core/content/BundleManifest.h"

#include <nlohmann/json.hpp>

#include "core/content/BundleFiles.h"
#include "core/log/LogCtrl.h"
#include "engine/Log.h"
#include "engine/PathRule.h"

namespace game {
namespace {

// A missing key or a value that is not an object gives an empty map, so a manifest may leave the
// section out.
std::map<std::string, std::string> TextMap(const nlohmann::json& doc, const char* key) {
    std::map<std::string, std::string> out;
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_object()) return out;
    for (const auto& [name, value] : it->items())
        if (value.is_string()) out[name] = value.get<std::string>();
    return out;
}

}  // namespace

std::optional<BundleManifest> BundleManifest::Parse(std::string_view text, const std::string& source) {
    const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        LogCtrl::EngineError(source + ": not a bundle manifest (expected a JSON object)");
        return std::nullopt;
    }
    BundleManifest manifest;
    for (auto& [asset, bundle] : TextMap(doc, "assets")) {
        if (!engine::PathRule::IsSafeRelativePath(bundle)) {
            LogCtrl::EngineError(source + ": refused the bundle name '" + engine::Debug::Clip(bundle) + "'");
            continue;
        }
        manifest.assets.emplace(asset, bundle);
    }
    manifest.atlases = TextMap(doc, "atlases");
    manifest.scenes = TextMap(doc, "scenes");
    if (auto packs = doc.find("packs"); packs != doc.end() && packs->is_object()) {
        for (const auto& [id, bundles] : packs->items()) {
            int pack = 0;
            try {
                // std::stoi throws on text without a leading number or outside the int range, and
                // the pack is skipped. It stops at the first character that is no digit, so "7"
                // and "7a" both fill pack 7.
                pack = std::stoi(id);
            } catch (const std::exception&) {
                continue;
            }
            if (!bundles.is_array()) continue;
            for (const auto& b : bundles)
                if (b.is_string() && engine::PathRule::IsSafeRelativePath(b.get<std::string>()))
                    manifest.packs[pack].push_back(b.get<std::string>());
        }
    }
    return manifest;
}

std::string BundleManifest::ToJson() const {
    nlohmann::json doc;
    doc["assets"] = assets;
    doc["atlases"] = atlases;
    doc["scenes"] = scenes;
    nlohmann::json packList = nlohmann::json::object();
    // JSON object keys are text: pack 7 is written under "7", which Parse turns back into the
    // number.
    for (const auto& [id, bundles] : packs) packList[std::to_string(id)] = bundles;
    doc["packs"] = packList;
    return doc.dump(1);
}

}  // namespace game
