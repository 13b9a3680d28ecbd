#pragma once

// Strict number parsing and rounding shared by the conversion helpers of
// this folder: the whole text (blanks around it allowed) must be the number.

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

namespace game::detail {

inline std::string_view TrimBlanks(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

/// Rounds to the nearest integer, halves to even; nullopt when it does not fit T.
template <class T>
std::optional<T> RoundToInteger(double value) {
    static_assert(std::is_integral_v<T>);
    if (!std::isfinite(value)) return std::nullopt;
    const double r = std::nearbyint(value);  // the default rounding mode: halves to even
    // Bounds as doubles: the top one is exclusive because max() itself may round up.
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hi = -2.0 * static_cast<double>(std::numeric_limits<T>::min() / 2);
    if constexpr (std::is_signed_v<T>) {
        if (r < lo || r >= hi) return std::nullopt;
    } else {
        if (r < 0.0 || r >= 2.0 * (static_cast<double>(std::numeric_limits<T>::max() / 2) + 1.0)) return std::nullopt;
    }
    return static_cast<T>(r);
}

/// value converted to T when it fits.
template <class T, class From>
std::optional<T> Narrow(From value) {
    if (!std::in_range<T>(value)) return std::nullopt;
    return static_cast<T>(value);
}

}  // namespace game::detail
