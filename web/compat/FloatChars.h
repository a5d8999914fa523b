// Float to text the way std::to_chars writes it, for a standard library that lacks the floating-point
// overloads: the shortest form that reads back as the same float (fixed or scientific, whichever is
// shorter, fixed on a tie), and the general form with a precision. Built on the C formatting calls,
// which the browser build runs in the C locale only, so the separator is always '.'.
//
//   char text[32];
//   char* end = velmora::compat::shortestFloatChars(text, text + sizeof text, 2.5f).ptr;   // "2.5"
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace velmora::compat {

inline std::to_chars_result copyChars(char* first, char* last, const std::string& text) {
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

inline std::string printed(const char* format, int precision, double value) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, precision, value);
    return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

inline std::to_chars_result shortestFloatChars(char* first, char* last, float value) {
    if (std::isnan(value)) return copyChars(first, last, std::signbit(value) ? "-nan" : "nan");
    if (std::isinf(value)) return copyChars(first, last, value < 0 ? "-inf" : "inf");
    if (value == 0) return copyChars(first, last, std::signbit(value) ? "-0" : "0");
    // The fewest significant digits that read back as the same float.
    std::string scientific;
    for (int digits = 1; digits <= 9; ++digits) {
        scientific = printed("%.*e", digits - 1, value);
        if (std::strtof(scientific.c_str(), nullptr) == value) break;
    }
    const std::size_t e = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    const bool negative = scientific[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (scientific[i] != '.') digits += scientific[i];
    // Fixed form of the same digits; an integer is written exactly, as its own digits.
    const int count = static_cast<int>(digits.size());
    std::string fixed;
    if (exponent >= count - 1) {
        fixed = printed("%.*f", 0, value);
    } else if (exponent >= 0) {
        fixed = (negative ? "-" : "") + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    } else {
        fixed = (negative ? "-0." : "0.") + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return copyChars(first, last, fixed.size() <= scientific.size() ? fixed : scientific);
}

inline std::to_chars_result generalFloatChars(char* first, char* last, float value, int precision) {
    if (std::isnan(value)) return copyChars(first, last, std::signbit(value) ? "-nan" : "nan");
    return copyChars(first, last, printed("%.*g", precision, value));
}

}  // namespace velmora::compat
