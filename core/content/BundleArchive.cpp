/*
 * Reads single entries out of zip bundles and writes whole bundles. ReadEntry takes the archive
 * from a small cache of open files, finds the entry, checks its declared size against what its
 * packed bytes could produce, and only then allocates and inflates. Write first removes the target
 * from that cache, then builds the archive anew. Both use the cache under its lock, which the
 * callers take, not the cache itself.
 */
#include "core/content/BundleArchive.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <system_error>

#include <zip.h>

namespace game {
namespace {

// Discarding closes the archive without writing, which fits handles that are opened only for
// reading.
struct ZipClose {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Deflate expands at most about 1032 to 1; a few bytes more for tiny entries.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
constexpr std::uint64_t kDeflateSlack = 1024;
constexpr std::uint64_t kMaxEntryBytes = 256ull * 1024 * 1024;

// DOS date 1980-01-01 00:00: the earliest a zip entry can carry.
constexpr zip_uint16_t kFixedDosDate = (0 << 9) | (1 << 5) | 1;

// Archives stay open between reads (opening checks the whole directory):
// the most recently used few, each as long as its file keeps its size and
// time stamp. Writing an archive forgets it.
class OpenArchives {
public:
    // Size and time stamp are those seen just before opening; a difference on a later read means
    // the file was replaced.
    struct Open {
        std::filesystem::path path;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type stamp;
        std::unique_ptr<zip_t, ZipClose> zip;
    };

    // Get and Forget do not take it themselves. The caller must hold it as long as it uses the
    // pointer from Get, because another call may move or close that element.
    std::mutex lock;

    /// The open archive at `path`, opened now if needed; null with `code` set
    /// when it cannot be read.
    Open* Get(const std::filesystem::path& path, int& code) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        const auto stamp = ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, ec);
        for (auto it = open_.begin(); it != open_.end(); ++it) {
            if (it->path != path) continue;
            if (!ec && it->size == size && it->stamp == stamp) {
                // A hit moves to the back, which keeps the least recently used archive in front:
                // with A, B, C open, a hit on A gives B, C, A.
                std::rotate(it, it + 1, open_.end());
                return &open_.back();
            }
            // The path matches but the file changed or cannot be examined, so the old handle is
            // closed before a new one is tried.
            open_.erase(it);
            break;
        }
        if (ec) {
            code = ZIP_ER_OPEN;
            return nullptr;
        }
        std::unique_ptr<zip_t, ZipClose> zip(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
        if (!zip) return nullptr;
        // With eight archives open, the ninth closes the front one, the longest unused.
        if (open_.size() >= kKept) open_.erase(open_.begin());
        open_.push_back(Open{path, size, stamp, std::move(zip)});
        return &open_.back();
    }

    void Forget(const std::filesystem::path& path) {
        std::erase_if(open_, [&](const Open& o) { return o.path == path; });
    }

private:
    static constexpr std::size_t kKept = 8;
    std::vector<Open> open_;
};

OpenArchives& Archives() {
    static OpenArchives archives;
    return archives;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> BundleArchive::ReadEntry(const std::filesystem::path& archive,
                                                                  const std::string& name, std::string& error) {
    OpenArchives& archives = Archives();
    // Held for the whole read, since the entry is inflated through the shared archive handle.
    const std::lock_guard<std::mutex> hold(archives.lock);
    int code = 0;
    OpenArchives::Open* open = archives.Get(archive, code);
    if (!open) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        error = archive.string() + ": not a readable bundle (" + zip_error_strerror(&ze) + ")";
        zip_error_fini(&ze);
        return std::nullopt;
    }
    zip_t* zip = open->zip.get();
    // The name is compared byte for byte as stored in the archive, without any conversion of its
    // encoding.
    const zip_int64_t index = zip_name_locate(zip, name.c_str(), ZIP_FL_ENC_RAW);
    zip_stat_t st;
    if (index < 0 || zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE)) {
        error = archive.string() + ": no asset '" + name + "'";
        return std::nullopt;
    }
    // The declared size is only a claim of the headers: allocate it only when
    // the entry's compressed bytes, which must lie inside the file, can hold it.
    const std::uint64_t fileSize = open->size;
    // Without a recorded packed size, the size of the whole file serves as the upper limit.
    const std::uint64_t packed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : fileSize;
    const bool stored = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE;
    // 100 deflated bytes may declare up to 100 * 1032 + 1024 = 104224 bytes, 100 stored ones only
    // 100. A product that wraps around does no harm, as a `packed` that large exceeds the file
    // size and is refused below.
    const std::uint64_t room = stored ? packed : packed * kMaxDeflateRatio + kDeflateSlack;
    if (packed > fileSize || st.size > room || st.size > kMaxEntryBytes) {
        error = archive.string() + ": refused '" + name + "': it declares " + std::to_string(st.size) +
                " bytes, more than its " + std::to_string(packed) + " stored bytes can hold or the " +
                std::to_string(kMaxEntryBytes) + " allowed";
        return std::nullopt;
    }
    std::unique_ptr<zip_file_t, ZipFileClose> file(zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0));
    if (!file) {
        error = archive.string() + ": cannot open '" + name + "'";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.size));
    zip_uint64_t done = 0;
    // One read may deliver less than asked for, hence the loop. No progress before the declared
    // size counts as corruption; an entry of size 0 skips the loop and gives an empty vector.
    while (done < st.size) {
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + done, st.size - done);
        if (got <= 0) {
            error = archive.string() + ": '" + name + "' is truncated or corrupt";
            return std::nullopt;
        }
        done += static_cast<zip_uint64_t>(got);
    }
    return bytes;
}

bool BundleArchive::Write(const std::filesystem::path& archive,
                          const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries,
                          std::string& error) {
    {
        OpenArchives& archives = Archives();
        const std::lock_guard<std::mutex> hold(archives.lock);
        // An open handle to the old content must not survive the rewrite. The block ends here so
        // that the lock is not held while compressing.
        archives.Forget(archive);
    }
    int code = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        error = archive.string() + ": cannot create the bundle";
        return false;
    }
    for (const auto& [name, bytes] : entries) {
        // The zero leaves the buffer with the caller. libzip reads it only in zip_close, so
        // `entries` must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The archive takes over the source only when adding succeeds; after a failure it has
            // to be freed here.
            if (source) zip_source_free(source);
            error = archive.string() + ": cannot add '" + name + "'";
            zip_discard(zip);
            return false;
        }
        const auto i = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(zip, i, ZIP_CM_DEFLATE, 9);
        // A fixed time stamp keeps the time of packing out of the bundle, so it does not alter the
        // digest.
        zip_file_set_dostime(zip, i, 0, kFixedDosDate, 0);
    }
    // Compression and writing happen here, so most disk errors show up only now. A failed close
    // leaves the handle open, and it must still be discarded.
    if (zip_close(zip) != 0) {
        error = archive.string() + ": cannot write the bundle (" + zip_strerror(zip) + ")";
        zip_discard(zip);
        return false;
    }
    return true;
}

}  // namespace game
