#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Percent-escapes every byte of `text` except letters, digits, "-._~" and
/// the characters in `keep`.
std::string EscapeUrl(std::string_view text, std::string_view keep = {});
/// A file:// address of an absolute path, escaped where a URL needs it.
std::string FileUrl(std::string_view absolutePath);

}  // namespace engine
