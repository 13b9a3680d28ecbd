// Fuzz target of the bundle reader: any bytes as a bundle file give an
// entry's bytes or an error, never a crash or an allocation the file cannot
// back. The reader only opens files, so each input goes through one file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "core/content/BundleArchive.h"

namespace {

std::filesystem::path InputFile() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("bundle_archive_fuzz_" + std::to_string(getpid()) + ".bundle");
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = InputFile();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return 0;
    }
    // The names the seeds hold; "missing" never exists.
    for (const char* name : {"a", "b/c.json", "Assets/Res/Scriptable/PoolSettings.json", "missing"}) {
        std::string error;
        const auto bytes = game::BundleArchive::ReadEntry(file, name, error);
        if (!bytes && error.empty()) __builtin_trap();  // a refusal always says why
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return 0;
}
