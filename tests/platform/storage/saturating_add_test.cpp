/*
 * Runs velmora::saturatingAdd over a table of int pairs: a sum that fits in an int must come back
 * exact, one past either end as INT_MAX or INT_MIN.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/storage/SaturatingAdd.h"

namespace {

TEST(SaturatingAdd, StopsAtTheIntLimitsBothWays) {
    struct Case {
        int a, b, sum;
    };
    // INT_MAX + INT_MIN fits, so it must give -1.
    const Case cases[] = {
        {5, -3, 2},
        {-10, 3, -7},
        {INT_MAX, 1, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, -1, INT_MIN},
        {INT_MIN, INT_MIN, INT_MIN},
        {INT_MAX, INT_MIN, -1},
        {INT_MAX - 1, 1, INT_MAX},
        {INT_MIN + 1, -1, INT_MIN},
        {0, INT_MIN, INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(velmora::saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace
