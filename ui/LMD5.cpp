/*
 * Forms MD5 digests of text, byte arrays and files through the shared MD5 class and sets their
 * letter case in one place. The byte form views its bytes as text without copying them, and the
 * file form hashes from a stream.
 */
#include "ui/LMD5.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

#include "core/util/MD5.h"

namespace game {
namespace {

using SDK::Scripts::Utils::MD5;

std::string Cased(std::string hex, bool upperCase) {
    if (upperCase) {
        // toupper is undefined for a negative char, hence the cast to unsigned char first.
        for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return hex;
}

}  // namespace

std::string LMD5::StirngToMD5(std::string_view text, bool upperCase) {
    return Cased(MD5::GetMD5(text), upperCase);
}

std::string LMD5::BytesToMD5(const std::vector<unsigned char>& bytes, bool upperCase) {
    return StirngToMD5(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), upperCase);
}

std::optional<std::string> LMD5::FileToMD5(const std::string& path, bool upperCase, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    try {
        return Cased(MD5::GetMD5(in), upperCase);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace game
