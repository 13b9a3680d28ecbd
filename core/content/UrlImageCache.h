#pragma once

#include <string>
#include <string_view>

#include "engine/Coroutine.h"
#include "engine/Delegate.h"
#include "engine/MonoBehaviour.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace game {

/// Images fetched by URL, downloaded once and kept on the device under a tag's
/// folder: "<AvatarSavePath><tag>/<hash of the URL>", PNG bytes without an
/// extension, whatever format (PNG, JPEG) the server sent. The resource manager offers it to the scripts and hosts its
/// routines. Delivered textures and sprites are loose assets owned by the
/// receiver (free them with engine::Destroy); a failed load delivers null.
class UrlImageCache {
public:
    using TextureCallback = engine::Delegate<void(engine::Texture2D*)>;
    using SpriteCallback = engine::Delegate<void(engine::Sprite*)>;

    /// The persistent data folder followed by "/".
    static std::string AvatarSavePath();
    /// The URL's 32-bit text hash over its UTF-16 code units.
    static int HashUrl(std::string_view url);
    /// The cache file of `url` under `tag`.
    static std::string CacheFile(std::string_view url, const std::string& tag);

    /// The texture from the cache file, or downloaded and stored when missing.
    static void LoadTextureByUrl(engine::MonoBehaviour& host, const std::string& url, const std::string& tag,
                                 TextureCallback callback);
    /// The same, delivered as a sprite over the whole texture with its pivot at (0, 0).
    static void LoadSpriteByUrl(engine::MonoBehaviour& host, const std::string& url, const std::string& tag,
                                SpriteCallback callback);
    /// Downloads `url`, stores it as the tag's cache file and delivers the texture.
    static engine::Routine DownloadImage(std::string url, std::string tag, TextureCallback callback);
    /// Reads a cache file (through a file:// request) and delivers the texture.
    static engine::Routine LoadLocalImage(std::string path, TextureCallback callback);
};

}  // namespace game
