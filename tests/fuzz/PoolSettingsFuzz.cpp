// Fuzz target of the pool settings reader: any text gives settings or a
// logged refusal; every pool read has a name.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/pools/PoolSettings.h"
#include "tests/fuzz/FuzzQuiet_private.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto settings = game::PoolerScriptable::FromJson(text, "fuzz");
    if (!settings) return 0;
    for (const std::vector<game::ObjectPoolItem>* list :
         {&settings->dropItems, &settings->obstacles, &settings->commonEffects, &settings->dropItemEffects,
          &settings->obstacleEffects, &settings->others})
        for (const game::ObjectPoolItem& item : *list)
            if (item.poolName.empty()) __builtin_trap();
    return 0;
}
