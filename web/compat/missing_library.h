// The few C++20 library pieces the game uses that the browser build's older standard library lacks,
// included ahead of every file there. The native build uses its library's own.
#pragma once

#include <algorithm>
#include <bit>
#include <charconv>
#include <iterator>
#include <type_traits>
#include <utility>
#include <version>

#include "FloatChars.h"

namespace std {
#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

#if !defined(__cpp_lib_to_chars)
// An exact match, so a float no longer converts to the deleted bool overload.
inline to_chars_result to_chars(char* first, char* last, float value) {
    return velmora::compat::shortestFloatChars(first, last, value);
}

inline to_chars_result to_chars(char* first, char* last, float value, chars_format format, int precision) {
    if (format != chars_format::general) return {last, errc::invalid_argument};
    return velmora::compat::generalFloatChars(first, last, value, precision);
}
#endif

namespace ranges {
#if !defined(__cpp_lib_ranges)
template <class Range, class Predicate>
bool any_of(Range&& range, Predicate predicate) {
    return std::any_of(std::begin(range), std::end(range), std::move(predicate));
}

template <class Range, class Predicate>
auto count_if(Range&& range, Predicate predicate) {
    return std::count_if(std::begin(range), std::end(range), std::move(predicate));
}

template <class Range, class Value>
auto find(Range&& range, const Value& value) {
    return std::find(std::begin(range), std::end(range), value);
}
#endif
}  // namespace ranges
}  // namespace std
