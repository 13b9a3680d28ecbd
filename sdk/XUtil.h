#pragma once

#include <cstdint>
#include <string>

namespace game::Tavrin::Core::Util {

/// Lenient text-to-number conversions of the legacy library.
class XUtil {
public:
    /// The integer; 0 for an empty text, 0 and an error log for one that is no integer.
    static int string2int(const std::string& str);
    static std::int64_t string2long(const std::string& str);
    /// 0 for an empty text, else the number; throws std::invalid_argument for one that is no number.
    static float string2float(const std::string& str);
    /// True when the text is not empty and string2int of it is above 0.
    static bool string2bool(const std::string& str);
    /// 1 when a > b, -1 when a < b, 0 when equal.
    static int sortAsc(int a, int b) { return a > b ? 1 : (a < b ? -1 : 0); }
};

/// The legacy MD5 digest of a text.
class MD5 {
public:
    /// MD5 of the UTF-8 bytes as 32 lower-case hexadecimal digits.
    static std::string GetMD5(const std::string& strToEncrypt);
};

/// Build facts of the legacy library.
class BuildUtils {
public:
    static std::string DeviceTypeName() { return "android"; }
};

}  // namespace game::Tavrin::Core::Util
