// The few C++20 library pieces the game uses that the browser build's older standard library lacks,
// included ahead of every file there. The native build uses its library's own.
#pragma once

#include <algorithm>
#include <bit>
#include <iterator>
#include <type_traits>
#include <utility>

namespace std {
#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

namespace ranges {
#if !defined(__cpp_lib_ranges)
template <class Range, class Predicate>
bool any_of(Range&& range, Predicate predicate) {
    return std::any_of(std::begin(range), std::end(range), std::move(predicate));
}
#endif
}  // namespace ranges
}  // namespace std
