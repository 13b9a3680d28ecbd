/*
 * Converts text to numbers with std::from_chars and forwards MD5 to the SDK's digest. The integer
 * conversions share one template that logs and returns 0 on bad text, the float one throws
 * instead, and the boolean one builds on the integer.
 */
#include "sdk/XUtil.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "core/util/MD5.h"
#include "engine/Log.h"

namespace game::Tavrin::Core::Util {
namespace {

// Surrounding blanks and one leading '+' are allowed, as the host runtime's parse does.
std::string_view Trimmed(const std::string& str) {
    std::string_view v(str);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    // from_chars takes no plus sign, so it is dropped here: " +12 " becomes "12". In "+-5" it
    // stays, so the parse fails rather than giving -5.
    if (v.size() > 1 && v.front() == '+' && v[1] != '-') v.remove_prefix(1);
    return v;
}

template <class T>
T Integer(const std::string& str, const char* name) {
    if (str.empty()) return 0;
    const std::string_view v = Trimmed(str);
    T value = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The whole text must be consumed and fit T: "12a" gives 0, and "3000000000" fits the 64-bit
    // form but is out of range for int.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size()) {
        engine::Debug::LogError(std::string(name) + " error str = " + str);
        return 0;
    }
    return value;
}

}  // namespace

int XUtil::string2int(const std::string& str) {
    return Integer<int>(str, "string2int");
}

std::int64_t XUtil::string2long(const std::string& str) {
    return Integer<std::int64_t>(str, "string2long");
}

float XUtil::string2float(const std::string& str) {
    if (str.empty()) return 0;
    const std::string_view v = Trimmed(str);
    float value = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size())
        throw std::invalid_argument("string2float: not a number: " + str);
    return value;
}

bool XUtil::string2bool(const std::string& str) {
    return !str.empty() && string2int(str) > 0;
}

std::string MD5::GetMD5(const std::string& strToEncrypt) {
    // Qualified because a bare MD5 would name this class.
    return SDK::Scripts::Utils::MD5::GetMD5(strToEncrypt);
}

}  // namespace game::Tavrin::Core::Util
