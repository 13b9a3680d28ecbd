#pragma once

#include <string>
#include <vector>

namespace game {

/// The packs present on the device, kept under the preference key
/// "loadedPackIds" as decimal ids joined by "_". Main thread only.
class Versions {
public:
    static constexpr const char* kLoadedPackIdsKey = "loadedPackIds";

    static bool IsPackLoaded(int id);
    /// Adds the id when absent and saves the list.
    static void AddLoadedPackId(int id);
    /// Removes the id when present and saves the list.
    static void RemoveLoadedPackId(int id);
    /// The cached list, read from the preference store on first use.
    static const std::vector<int>& LoadedPackIds();
    /// Tests: forget the cache so the next call reads the store again.
    static void ResetCache();
};

}  // namespace game
