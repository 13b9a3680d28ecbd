/*
 * Converts text to numbers with two answers to bad input: the integer conversions log it and give
 * 0, the floating ones throw. An empty text gives 0 in both without a log line.
 */
#include "core/platform/SdkUtil.h"

#include <stdexcept>

#include "core/platform/Debuger.h"
#include "core/util/NumberText_private.h"

namespace game::SDK::Scripts::Utils {
namespace {

template <class T>
T LenientInteger(std::string_view str, const char* errorPrefix) {
    if (str.empty()) return 0;
    if (auto value = detail::ParseNumber<T>(str)) return *value;
    Debuger::LogError(errorPrefix + std::string(str));
    return 0;
}

template <class T>
T StrictFloating(std::string_view str) {
    if (str.empty()) return 0;
    if (auto value = detail::ParseNumber<T>(str)) return *value;
    throw std::invalid_argument("not a number: \"" + std::string(str) + "\"");
}

}  // namespace

int Util::string2int(std::string_view str) {
    return LenientInteger<int>(str, "string2int error str = ");
}

std::int64_t Util::string2long(std::string_view str) {
    return LenientInteger<std::int64_t>(str, "string2long error str = ");
}

float Util::string2float(std::string_view str) {
    return StrictFloating<float>(str);
}

double Util::string2double(std::string_view str) {
    return StrictFloating<double>(str);
}

bool Util::string2bool(std::string_view str) {
    // "2" is true, "0" and "-1" are false. "true" is not an integer, so it logs the string2int
    // error and gives false.
    return !str.empty() && string2int(str) > 0;
}

}  // namespace game::SDK::Scripts::Utils
