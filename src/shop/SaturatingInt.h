#pragma once
// Whole-number arithmetic for saved counts and prices that stops at the int limits instead of
// wrapping round (a wrapped balance or level would be saved as garbage).
//
//   int level = saturatingAdd(level, 1);
//   manager->addCoins(saturatingNegate(price));

#include <limits>

inline int saturatingAdd(int a, int b) {
    if (b > 0 && a > std::numeric_limits<int>::max() - b) return std::numeric_limits<int>::max();
    if (b < 0 && a < std::numeric_limits<int>::min() - b) return std::numeric_limits<int>::min();
    return a + b;
}

inline int saturatingNegate(int a) {
    return a == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -a;
}
