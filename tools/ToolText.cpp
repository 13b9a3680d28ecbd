/*
 * Two helpers for writing tool output: one turns a float into text, the other swaps a finished
 * file into place. The filesystem calls report through an error code instead of throwing.
 */
#include "tools/ToolText.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"

namespace game {

std::string FloatText(float value) {
    char text[32];
    // From 1e7 up, %g switches to exponent form: 10000000 gives "1e+07".
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    return text;
}

bool ReplaceFile(const std::string& path, std::string_view text, const char* who, bool& existed) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    existed = fs::exists(target, ec);
    if (existed && !fs::is_regular_file(target, ec)) {
        engine::Debug::LogError(std::string(who) + ": '" + path + "' is not a file; nothing written");
        return false;
    }
    // A failure here is not tested on its own; the write below then fails and reports it.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    fs::path temporary = target;
    temporary += ".writing";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffer, so a late write error shows in the stream state tested next,
        // as does a failed open.
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            engine::Debug::LogError(std::string(who) + ": cannot write '" + path + "'");
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        engine::Debug::LogError(std::string(who) + ": cannot replace '" + path + "': " + ec.message());
        return false;
    }
    return true;
}

}  // namespace game
