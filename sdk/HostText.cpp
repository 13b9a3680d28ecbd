/*
 * Formats dates and doubles in fixed stack buffers and copies out just the characters written.
 */
#include "sdk/HostText.h"

#include <array>
#include <charconv>

namespace game {

std::string HostText::Date(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    // Eight digits and the terminator fit in 16 characters; strftime returns the length without
    // the terminator.
    std::array<char, 16> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%Y%m%d", &local);
    return std::string(text.data(), n);
}

std::string HostText::Today() {
    return Date(std::time(nullptr));
}

std::string HostText::Number(double value) {
    std::array<char, 32> text{};
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() ? std::string(text.data(), end) : std::string("0");
}

}  // namespace game
