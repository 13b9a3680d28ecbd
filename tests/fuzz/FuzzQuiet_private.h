#pragma once
// Shared by the fuzz targets: the readers log every refusal, which would
// drown the fuzzer's own output.
#include "engine/Log.h"

namespace fuzz {

inline void QuietLog() {
    static const bool quiet = [] {
        engine::Debug::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
}

}  // namespace fuzz
