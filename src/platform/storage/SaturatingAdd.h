#pragma once
// Adding to a saved number: a level index, a coin balance or an upgrade level kept across
// launches must never wrap around (or be undefined behaviour) when a record sits at the int
// limits, so changes stop at INT_MAX and INT_MIN instead.
//
//   _save.coins = velmora::saturatingAdd(_save.coins, coinNum);   // INT_MAX + 5 stays INT_MAX
//   store.setInt("lenght", velmora::saturatingAdd(store.getInt("lenght"), 1));

#include <climits>

namespace velmora {

// a + b, held to [INT_MIN, INT_MAX].
constexpr int saturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

}  // namespace velmora
