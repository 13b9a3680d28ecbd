/*
 * Extracts zip archives through libzip one entry at a time, and packs a folder tree into an
 * uncompressed archive. An extraction opens its archive and counts the entries when constructed;
 * each step then takes one entry, asks the placement callback where it goes, checks that path and
 * writes it. The one-shot extraction just runs those steps to the end, so both ways keep the same
 * rules. Packing only registers the files at first: their bytes are read when the archive is
 * closed.
 */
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

// Copies the text into a string because libzip owns the message and frees it with the archive
// handle.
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
    // A read of 0 bytes marks the end: a 5000-byte entry typically comes as 2048, 2048 and 904
    // bytes, then 0.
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
    // Only one separator goes: "a/b/" is checked as "a/b", but "a//" still reaches the path rule
    // as "a/".
    if (!relative.empty() && relative.back() == '/') relative.remove_suffix(1);
    return engine::PathRule::IsSafeRelativePath(relative);
}

namespace {

// True when some part of `relative` below `targetDir` exists as a symbolic
// link: writing there would land wherever the link points.
bool PassesThroughLink(const fs::path& targetDir, const fs::path& relative) {
    // The walk starts below the target folder, so the target itself may be a link. symlink_status
    // looks at the link rather than at what it points to, which a plain status call would follow.
    fs::path at = targetDir;
    for (const fs::path& part : relative) {
        at /= part;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(at, ec);
        // Nothing can exist below a missing part, so the walk ends there: for a/b/c with only a on
        // disk, it stops at b.
        if (ec || !fs::exists(status)) return false;
        if (fs::is_symlink(status)) return true;
    }
    return false;
}

}  // namespace

// Inside Extraction this name hides the alias above. The archive is only read, so discarding it
// loses no changes.
struct ZipTool::Extraction::Archive {
    zip_t* zip = nullptr;
    ~Archive() {
        if (zip) zip_discard(zip);
    }
};

ZipTool::Extraction::Extraction(const fs::path& zipPath, fs::path targetDir, Placement place)
    : archive_(std::make_unique<Archive>()), targetDir_(std::move(targetDir)), place_(std::move(place)) {
    int code = 0;
    archive_->zip = zip_open(zipPath.c_str(), ZIP_RDONLY, &code);
    // Setting done_ here makes Step return before it uses the null handle.
    if (!archive_->zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        result_.error = "cannot open " + zipPath.string() + ": " + zip_error_strerror(&error);
        zip_error_fini(&error);
        done_ = true;
        return;
    }
    count_ = zip_get_num_entries(archive_->zip, 0);
    // An archive without entries is a success, finished before the first Step.
    if (count_ <= 0) {
        result_.ok = true;
        done_ = true;
    }
}

// Defined here because the unique_ptr can delete Archive only where that type is complete.
ZipTool::Extraction::~Extraction() = default;

bool ZipTool::Extraction::Step() {
    if (done_) return false;
    zip_t* zip = archive_->zip;
    // The index moves on before anything can return, so a skipped or refused entry is not tried
    // again. With 3 entries, the calls for 0 and 1 return true; the call for 2 does its work and
    // returns false with ok set.
    const auto index = static_cast<zip_uint64_t>(next_++);
    const auto finish = [this](bool ok) {
        result_.ok = ok;
        done_ = true;
        return false;
    };
    const char* rawName = zip_get_name(zip, index, ZIP_FL_ENC_GUESS);
    if (!rawName) {
        result_.error = ArchiveError(zip);
        return finish(false);
    }
    Entry entry{rawName, EndsWithSeparator(rawName)};
    const std::string relative = place_ ? place_(entry) : entry.name;
    if (!relative.empty()) {
        // The check is on the path the callback gave, not on the stored name. A refusal does not
        // stop the extraction or clear ok, so callers must look at refused as well.
        if (!IsSafeRelativePath(relative) || PassesThroughLink(targetDir_, fs::path(relative))) {
            result_.refused.push_back(entry.name);
        } else {
            const fs::path destination = targetDir_ / fs::path(relative);
            std::error_code ec;
            if (entry.isDirectory) {
                fs::create_directories(destination, ec);
            } else if (destination.has_parent_path()) {
                fs::create_directories(destination.parent_path(), ec);
            }
            if (ec) {
                result_.error = "cannot create folder for " + destination.string() + ": " + ec.message();
                return finish(false);
            }
            if (!entry.isDirectory && !WriteEntry(zip, index, destination, result_.error)) return finish(false);
        }
    }
    if (next_ >= count_) return finish(true);
    return true;
}

ZipTool::Result ZipTool::Extract(const fs::path& zipPath, const fs::path& targetDir, const Placement& place) {
    Extraction extraction(zipPath, targetDir, place);
    while (extraction.Step()) {
    }
    return extraction.result();
}

void ZipTool::StoreFolder(const fs::path& folder, const fs::path& zipPath) {
    int code = 0;
    // Until the close succeeds, the deleter drops the archive on every throw and nothing is
    // written to zipPath.
    Archive archive(zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code), &zip_discard);
    if (!archive) throw std::runtime_error("cannot create " + zipPath.string());
    const std::time_t now = std::time(nullptr);
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file()) continue;
        const std::string name = item.path().lexically_relative(folder).generic_string();
        zip_source_t* source = zip_source_file(archive.get(), item.path().c_str(), 0, -1);
        if (!source)
            throw std::runtime_error("cannot read " + item.path().string() + ": " + ArchiveError(archive.get()));
        const zip_int64_t index =
            zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive takes over the source only when the add succeeds; after a failure it
            // must be freed here.
            zip_source_free(source);
            throw std::runtime_error("cannot add " + name + ": " + ArchiveError(archive.get()));
        }
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0 ||
            zip_file_set_mtime(archive.get(), static_cast<zip_uint64_t>(index), now, 0) != 0)
            throw std::runtime_error("cannot store " + name + ": " + ArchiveError(archive.get()));
    }
    if (zip_close(archive.get()) != 0)
        throw std::runtime_error("cannot write " + zipPath.string() + ": " + ArchiveError(archive.get()));
    // A successful zip_close has already freed the handle, so the deleter must not run on it.
    // After a failed close the handle is still valid, for the error text and the discard.
    archive.release();
}

}  // namespace game
