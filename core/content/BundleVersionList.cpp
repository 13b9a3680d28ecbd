/*
 * Keeps a list of content files and converts it to and from JSON text or a file on disk. Load
 * hands the text it read to Parse, which checks each entry and adds it through Put, so a parsed
 * list has one entry per name. Save writes what ToJson builds. Lookups scan the vector from the
 * front, and entries keep the order in which their names were first added.
 */
#include "core/content/BundleVersionList.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/content/BundleFiles.h"
#include "core/log/LogCtrl.h"
#include "engine/Log.h"
#include "engine/PathRule.h"

namespace game {
namespace {

// Upper-case hex is refused: SameContent compares digests as plain text, so one letter case has to
// hold throughout.
bool IsDigest(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The text member `key`; empty when absent or not a text.
std::string TextMember(const nlohmann::json& entry, const char* key) {
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// The pointer goes into `files`, so a later Put that appends or a Remove can leave it dangling.
const BundleFile* BundleVersionList::Find(std::string_view name) const {
    for (const BundleFile& f : files)
        if (f.name == name) return &f;
    return nullptr;
}

void BundleVersionList::Put(const BundleFile& file) {
    for (BundleFile& f : files)
        if (f.name == file.name) {
            f = file;
            return;
        }
    files.push_back(file);
}

void BundleVersionList::Remove(std::string_view name) {
    std::erase_if(files, [name](const BundleFile& f) { return f.name == name; });
}

std::optional<BundleVersionList> BundleVersionList::Parse(std::string_view text, const std::string& source) {
    const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("files") || !doc["files"].is_array()) {
        LogCtrl::EngineError(source + ": not a version list (expected {\"version\", \"files\": [...]})");
        return std::nullopt;
    }
    BundleVersionList list;
    if (auto v = doc.find("version"); v != doc.end() && v->is_number_integer()) list.version = v->get<int>();
    for (const nlohmann::json& entry : doc["files"]) {
        if (!entry.is_object()) continue;
        BundleFile file;
        file.name = TextMember(entry, "name");
        if (!engine::PathRule::IsSafeRelativePath(file.name)) {
            LogCtrl::EngineError(source + ": refused the file name '" + engine::Debug::Clip(file.name) + "'");
            continue;
        }
        const auto size = entry.find("size");
        file.sha256 = TextMember(entry, "sha256");
        // The order of the tests matters: `size` may be the end iterator or not an integer, and
        // must not be read then. An unsigned value too large for int64, such as
        // 18446744073709551615, converts to -1 and is refused as well.
        if (size == entry.end() || !size->is_number_integer() || size->get<std::int64_t>() < 0 ||
            !IsDigest(file.sha256)) {
            LogCtrl::EngineError(source + ": bad size or digest for '" + engine::Debug::Clip(file.name) + "'");
            continue;
        }
        file.size = size->get<std::int64_t>();
        if (auto p = entry.find("pack"); p != entry.end() && p->is_number_integer()) file.pack = p->get<int>();
        // For a repeated name the last valid entry wins but takes the place of the first.
        list.Put(file);
    }
    return list;
}

std::optional<BundleVersionList> BundleVersionList::Load(const std::filesystem::path& file) {
    auto text = BundleFiles::ReadText(file);
    if (!text) return std::nullopt;
    return Parse(*text, file.string());
}

std::string BundleVersionList::ToJson() const {
    nlohmann::json doc;
    doc["version"] = version;
    // Made an array up front, so an empty list is written as [] and not as null, which Parse would
    // reject.
    doc["files"] = nlohmann::json::array();
    for (const BundleFile& f : files)
        doc["files"].push_back({{"name", f.name}, {"size", f.size}, {"sha256", f.sha256}, {"pack", f.pack}});
    return doc.dump(1);
}

bool BundleVersionList::Save(const std::filesystem::path& file) const {
    return BundleFiles::WriteTextAtomic(file, ToJson());
}

}  // namespace game
