#pragma once

// Helpers shared by the saved records (player record, bag, local settings).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game::detail {

/// Copies the unreadable text stored under `key` to the first free key
/// "<key>.corrupt", "<key>.corrupt2", ... and removes `key`, so that the data
/// survives and the next read starts fresh. Logs the error with `problem`.
/// Returns the key the text now lives under.
std::string KeepAside(const std::string& key, const std::string& text, const std::string& problem);

/// The pieces of `text` between the `separator`s (one piece for none).
std::vector<std::string_view> SplitAt(std::string_view text, char separator);

/// Current Unix time (UTC) in seconds.
std::int64_t UnixSeconds();

}  // namespace game::detail
