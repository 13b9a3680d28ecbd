#pragma once
// Requests and paths shared by the level loaders of this folder.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/util/MD5.h"
#include "engine/Coroutine.h"
#include "engine/WebRequest.h"
#include "match/level/BoardLog_private.h"
#include "match/level/LevelFile.h"

namespace game::levelFetch {

/// `folder` + "/" + `filePath`, absolute and normalised.
inline std::string Absolute(const std::string& folder, const std::string& filePath) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(folder + "/" + filePath), error);
    if (error) path = std::filesystem::path(folder + "/" + filePath);
    return path.lexically_normal().generic_string();
}

/// A GET of `address`, sent; a reply past the level files' cap fails.
inline std::shared_ptr<engine::WebRequest> Fetch(const std::string& address) {
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(address);
    request->SetMaxBytes(LevelFile::kMaxFileBytes);
    request->Send();
    return request;
}

/// What a routine awaits until `request` is done.
inline engine::WaitUntil Done(const std::shared_ptr<engine::WebRequest>& request) {
    return engine::WaitUntil{[request] { return request->isDone(); }};
}

inline bool Succeeded(const engine::WebRequest& request) {
    return request.result() == engine::WebRequest::Result::Success;
}

/// True when `body`'s MD5 is `digest` (hex digits in any case); a mismatch is logged.
inline bool MatchesDigest(const std::string& body, const std::string& digest, const std::string& address) {
    const std::string actual = SDK::Scripts::Utils::MD5::GetMD5(body);
    const bool same =
        actual.size() == digest.size() && std::equal(actual.begin(), actual.end(), digest.begin(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
        });
    if (!same)
        BoardLog::Error("level file " + address + " refused: its MD5 " + actual + " is not the digest list's '" +
                        digest + "'; not stored");
    return same;
}

}  // namespace game::levelFetch
