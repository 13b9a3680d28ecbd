#include "core/util/ZipTool.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <zip.h>

#include "engine/PathRule.h"

namespace game {
namespace {

namespace fs = std::filesystem;

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

std::string ArchiveError(zip_t* archive) {
    const char* message = archive ? zip_strerror(archive) : nullptr;
    return message ? message : "unknown zip error";
}

bool EndsWithSeparator(std::string_view name) {
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

bool WriteEntry(zip_t* archive, zip_uint64_t index, const fs::path& file, std::string& error) {
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> in(zip_fopen_index(archive, index, 0), &zip_fclose);
    if (!in) {
        error = ArchiveError(archive);
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    std::array<char, 2048> block{};
    for (;;) {
        const zip_int64_t n = zip_fread(in.get(), block.data(), block.size());
        if (n < 0) {
            const char* message = zip_file_strerror(in.get());
            error = message ? message : "entry read failed";
            return false;
        }
        if (n == 0) break;
        out.write(block.data(), static_cast<std::streamsize>(n));
        if (!out) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}

}  // namespace

// A folder entry ("a/b/") keeps its one trailing separator.
bool ZipTool::IsSafeRelativePath(std::string_view relative) {
    if (!relative.empty() && relative.back() == '/') relative.remove_suffix(1);
    return engine::PathRule::IsSafeRelativePath(relative);
}

ZipTool::Result ZipTool::Extract(const fs::path& zipPath, const fs::path& targetDir, const Placement& place) {
    Result result;
    int code = 0;
    Archive archive(zip_open(zipPath.c_str(), ZIP_RDONLY, &code), &zip_discard);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        result.error = "cannot open " + zipPath.string() + ": " + zip_error_strerror(&error);
        zip_error_fini(&error);
        return result;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* rawName = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
        if (!rawName) {
            result.error = ArchiveError(archive.get());
            return result;
        }
        Entry entry{rawName, EndsWithSeparator(rawName)};
        std::string relative = place ? place(entry) : entry.name;
        if (relative.empty()) continue;
        if (!IsSafeRelativePath(relative)) {
            result.refused.push_back(entry.name);
            continue;
        }
        const fs::path destination = targetDir / fs::path(relative);
        std::error_code ec;
        if (entry.isDirectory) {
            fs::create_directories(destination, ec);
        } else if (destination.has_parent_path()) {
            fs::create_directories(destination.parent_path(), ec);
        }
        if (ec) {
            result.error = "cannot create folder for " + destination.string() + ": " + ec.message();
            return result;
        }
        if (!entry.isDirectory && !WriteEntry(archive.get(), index, destination, result.error)) return result;
    }
    result.ok = true;
    return result;
}

void ZipTool::StoreFolder(const fs::path& folder, const fs::path& zipPath) {
    int code = 0;
    Archive archive(zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code), &zip_discard);
    if (!archive) throw std::runtime_error("cannot create " + zipPath.string());
    const std::time_t now = std::time(nullptr);
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file()) continue;
        const std::string name = item.path().lexically_relative(folder).generic_string();
        zip_source_t* source = zip_source_file(archive.get(), item.path().c_str(), 0, -1);
        if (!source) throw std::runtime_error("cannot read " + item.path().string() + ": " + ArchiveError(archive.get()));
        const zip_int64_t index = zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            throw std::runtime_error("cannot add " + name + ": " + ArchiveError(archive.get()));
        }
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0 ||
            zip_file_set_mtime(archive.get(), static_cast<zip_uint64_t>(index), now, 0) != 0)
            throw std::runtime_error("cannot store " + name + ": " + ArchiveError(archive.get()));
    }
    if (zip_close(archive.get()) != 0) throw std::runtime_error("cannot write " + zipPath.string() + ": " + ArchiveError(archive.get()));
    archive.release();
}

}  // namespace game
