// Fuzz target of the bundle version list: any text gives a list or a logged
// refusal. Every accepted entry has a safe name, a size and a digest, and
// the list written out reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/content/BundleFiles.h"
#include "core/content/BundleVersionList.h"
#include "engine/PathRule.h"
#include "tests/fuzz/FuzzQuiet_private.h"

namespace {

bool Same(const game::BundleVersionList& a, const game::BundleVersionList& b) {
    if (a.version != b.version || a.files.size() != b.files.size()) return false;
    for (std::size_t i = 0; i < a.files.size(); ++i) {
        const game::BundleFile& x = a.files[i];
        const game::BundleFile& y = b.files[i];
        if (x.name != y.name || !x.SameContent(y) || x.pack != y.pack) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto list = game::BundleVersionList::Parse(text, "fuzz");
    if (!list) return 0;
    for (const game::BundleFile& file : list->files) {
        if (!engine::PathRule::IsSafeRelativePath(file.name) || file.size < 0 || file.sha256.size() != 64)
            __builtin_trap();
        if (list->Find(file.name) != &file) __builtin_trap();  // names are unique
    }
    const auto again = game::BundleVersionList::Parse(list->ToJson(), "fuzz-again");
    if (!again || !Same(*list, *again)) __builtin_trap();
    return 0;
}
