/*
 * Loads images by URL through a disk cache, whose files are named by a hash of the URL inside a
 * folder named by the tag. LoadTextureByUrl starts one of two coroutines: a cached file is read
 * back through a file URL, while anything else is downloaded, stored as PNG and delivered. Both
 * rely on FetchTexture for loading and decoding, and on Deliver to hand the texture to the
 * callback. A failed load reaches the callback as null, and the sprite variant only wraps that
 * callback.
 */
#include "core/content/UrlImageCache.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "core/log/LogCtrl.h"
#include "engine/Application.h"
#include "engine/PathRule.h"
#include "engine/Url.h"
#include "engine/WebRequest.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::WebRequest;

// UTF-16 code units of UTF-8 text; a byte that does not decode counts as U+FFFD.
std::vector<std::uint16_t> Utf16Units(std::string_view text) {
    std::vector<std::uint16_t> units;
    units.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 1;
        std::uint32_t code = lead;
        // The lead byte sets the sequence length and leaves its payload bits in code. Bytes 0x80
        // to 0xc1 cannot start a sequence and get length 0, which marks them invalid.
        if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            code = lead & 0x07u;
        } else if (lead >= 0xe0) {
            length = 3;
            code = lead & 0x0fu;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            code = lead & 0x1fu;
        } else if (lead >= 0x80)
            length = 0;
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        // Each continuation byte adds six bits: for 0xe2 0x82 0xac, code goes from 0x2 to 0x82 to
        // 0x20ac.
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xc0u) != 0x80u) valid = false;
            code = (code << 6) | (next & 0x3fu);
        }
        // Rejects overlong forms, lone surrogates and values above U+10FFFF, whose bytes can still
        // have the right bit pattern.
        if (valid && ((length == 3 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff))) ||
                      (length == 4 && (code < 0x10000 || code > 0x10ffff))))
            valid = false;
        if (!valid) {
            units.push_back(0xfffd);
            // Skips only the one bad byte, so the next byte is tried as a new lead.
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // Splits the code into a surrogate pair: U+1F600 leaves 0xf600, giving 0xd83d and
            // 0xde00.
            code -= 0x10000;
            units.push_back(static_cast<std::uint16_t>(0xd800u + (code >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xdc00u + (code & 0x3ffu)));
        } else {
            units.push_back(static_cast<std::uint16_t>(code));
        }
        i += static_cast<std::size_t>(length);
    }
    return units;
}

std::string FileUrl(const std::string& path) {
    // A file URL needs an absolute path, and generic_string() writes it with forward slashes.
    return engine::FileUrl(fs::absolute(path).generic_string());
}

// Waits for `url`'s bytes and makes a texture of them; null (logged) on failure.
engine::Routine FetchTexture(std::string url, std::shared_ptr<std::unique_ptr<engine::Texture2D>> out) {
    // The result leaves through out because the coroutine returns no value; after a failure *out
    // is untouched, and callers test it for null.
    auto request = WebRequest::Get(url);
    request->Send();
    while (!request->isDone()) co_await engine::NextFrame{};
    if (request->result() != WebRequest::Result::Success) {
        LogCtrl::EngineError("UrlImageCache: cannot load " + url + ": " + request->error());
        co_return;
    }
    auto texture = std::make_unique<engine::Texture2D>();
    if (!texture->LoadImage(request->data())) {
        LogCtrl::EngineError("UrlImageCache: " + url + " is not a PNG or JPEG image that decodes");
        co_return;
    }
    *out = std::move(texture);
}

// Writes beside the file and renames, so a broken write never leaves half an image.
bool WriteWhole(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    const fs::path temp = file.string() + ".tmp";
    {
        // The inner scope closes the stream before the rename below, so buffered bytes are written
        // out before the file takes its final name.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            out.close();
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    return !ec;
}

void Deliver(const UrlImageCache::TextureCallback& callback, std::unique_ptr<engine::Texture2D> texture) {
    // release() makes the callback the owner, which must then delete the texture. Without a
    // callback the unique_ptr frees it here.
    if (callback) callback(texture.release());
}

}  // namespace

std::string UrlImageCache::AvatarSavePath() {
    return engine::Application::persistentDataPath + "/";
}

int UrlImageCache::HashUrl(std::string_view url) {
    // The hash names the files on disk, so changing the constants, the unit order or the UTF-16
    // conversion would orphan the images already cached.
    std::uint32_t h1 = 5381;
    std::uint32_t h2 = 5381;
    const std::vector<std::uint16_t> units = Utf16Units(url);
    for (std::size_t i = 0; i < units.size(); ++i) {
        // Even positions feed h1 and odd ones h2. For "a", h1 becomes 5381 * 33 ^ 97 = 177604 and
        // h2 stays 5381.
        std::uint32_t& h = i % 2 == 0 ? h1 : h2;
        h = (h * 33u) ^ units[i];
    }
    // Unsigned arithmetic wraps; the conversion to int is modular (C++20).
    return static_cast<int>(h1 + h2 * 1566083941u);
}

std::string UrlImageCache::CacheFile(std::string_view url, const std::string& tag) {
    // The name is the signed hash in decimal without an extension, so it can begin with a minus
    // sign.
    return AvatarSavePath() + tag + "/" + std::to_string(HashUrl(url));
}

void UrlImageCache::LoadTextureByUrl(engine::MonoBehaviour& host, const std::string& url, const std::string& tag,
                                     TextureCallback callback) {
    // The tag names a folder under the data folder (empty: the folder itself).
    if (!tag.empty() && !engine::PathRule::IsSafeRelativePath(tag)) {
        LogCtrl::EngineError("UrlImageCache: refused the tag '" + tag.substr(0, 200) + "' (a relative folder name)");
        if (callback) callback(nullptr);
        return;
    }
    const std::string file = CacheFile(url, tag);
    std::error_code ec;
    // The error-code overload does not throw; a path that cannot be examined counts as a miss and
    // leads to a download.
    if (fs::is_regular_file(file, ec)) {
        host.StartCoroutine(LoadLocalImage(file, std::move(callback)));
    } else {
        host.StartCoroutine(DownloadImage(url, tag, std::move(callback)));
    }
}

void UrlImageCache::LoadSpriteByUrl(engine::MonoBehaviour& host, const std::string& url, const std::string& tag,
                                    SpriteCallback callback) {
    // The sprite keeps the texture's size; the texture itself is not kept.
    TextureCallback toSprite = [callback](engine::Texture2D* texture) {
        // Takes over the texture handed out by Deliver, so it is freed on each return, including
        // the one without a callback.
        const std::unique_ptr<engine::Texture2D> owned(texture);
        if (!callback) return;
        if (!owned) {
            callback(nullptr);
            return;
        }
        const engine::Rect whole{0.0f, 0.0f, static_cast<float>(owned->width()), static_cast<float>(owned->height())};
        callback(new engine::Sprite(owned->name, whole));
    };
    LoadTextureByUrl(host, url, tag, std::move(toSprite));
}

engine::Routine UrlImageCache::DownloadImage(std::string url, std::string tag, TextureCallback callback) {
    LogCtrl::EngineLog("downloading new image:" + tag);
    auto texture = std::make_shared<std::unique_ptr<engine::Texture2D>>();
    co_await FetchTexture(url, texture);
    if (!*texture) {
        Deliver(callback, nullptr);
        co_return;
    }
    // A failed download stored nothing above; a failed write still delivers.
    const fs::path file = CacheFile(url, tag);
    // Tested here as well, so the write does not depend on the caller's check. Unlike in
    // LoadTextureByUrl, a refused tag only skips the storing, since the image is already loaded.
    if (!tag.empty() && !engine::PathRule::IsSafeRelativePath(tag)) {
        LogCtrl::EngineError("UrlImageCache: refused the tag '" + tag.substr(0, 200) + "' (a relative folder name)");
        Deliver(callback, std::move(*texture));
        co_return;
    }
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Stored as PNG whatever the source was, so a downloaded JPEG is read back from the cache as a
    // PNG.
    if (!WriteWhole(file, (*texture)->EncodeToPNG()))
        LogCtrl::EngineError("UrlImageCache: cannot write " + file.string());
    Deliver(callback, std::move(*texture));
}

engine::Routine UrlImageCache::LoadLocalImage(std::string path, TextureCallback callback) {
    auto texture = std::make_shared<std::unique_ptr<engine::Texture2D>>();
    co_await FetchTexture(FileUrl(path), texture);
    // A null texture is passed on as it is, so the callback also runs when the cached file cannot
    // be loaded.
    Deliver(callback, std::move(*texture));
}

}  // namespace game
