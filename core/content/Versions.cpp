/*
 * Tracks which packs are on the device in one in-memory list, parsed from the preference text on
 * first use. Lookups read only that list; adding or removing an id changes it and then rewrites
 * the whole text. Resetting drops the list, so the next call parses again.
 */
#include "core/content/Versions.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/log/LogCtrl.h"
#include "engine/PlayerPrefs.h"

namespace game {
namespace {

std::optional<std::vector<int>>& Cache() {
    static std::optional<std::vector<int>> cache;
    return cache;
}

std::vector<int>& Ids() {
    auto& cache = Cache();
    if (cache) return *cache;
    cache.emplace();
    const std::string text = engine::PlayerPrefs::GetString(Versions::kLoadedPackIdsKey);
    std::size_t start = 0;
    // With "3_7" the pieces start at 0 and 2, and start 4 then ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('_', start), text.size());
        int id = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        auto [ptr, ec] = std::from_chars(first, last, id);
        // A piece that is empty, overflows int or has trailing characters is skipped: "3__7x_5"
        // loads 3 and 5.
        if (first != last && ec == std::errc() && ptr == last) cache->push_back(id);
        start = end + 1;
    }
    return *cache;
}

void Save() {
    std::string text;
    for (int id : Ids()) text += (text.empty() ? "" : "_") + std::to_string(id);
    engine::PlayerPrefs::SetString(Versions::kLoadedPackIdsKey, text);
    LogCtrl::EngineLog("set loaded pack ids " + text);
}

}  // namespace

bool Versions::IsPackLoaded(int id) {
    const auto& ids = Ids();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void Versions::AddLoadedPackId(int id) {
    if (IsPackLoaded(id)) return;
    Ids().push_back(id);
    Save();
}

void Versions::RemoveLoadedPackId(int id) {
    if (!IsPackLoaded(id)) return;
    std::erase(Ids(), id);
    Save();
}

const std::vector<int>& Versions::LoadedPackIds() {
    return Ids();
}

void Versions::ResetCache() {
    Cache().reset();
}

}  // namespace game
