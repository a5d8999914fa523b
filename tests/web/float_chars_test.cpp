// The browser build writes floats with web/compat/FloatChars.h; its text must be the native library's,
// or the game's log lines and gate labels would read differently in the browser.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "../../web/compat/FloatChars.h"

namespace {

// Checks the browser's float formatting against std::to_chars, character for character, so the
// expected text comes from the library the test is built with. One sample list, hand-picked edge
// values plus a sweep of bit patterns in both signs, feeds the shortest and the general form
// alike. A separate case covers a buffer that is too small.
std::vector<float> sampleFloats() {
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 -5.0f,
                                 10.0f,
                                 2.5f,
                                 0.1f,
                                 -0.35f,
                                 100.0f,
                                 1e6f,
                                 1e7f,
                                 123456789.0f,
                                 16777216.0f,
                                 1e-5f,
                                 1.5e-4f,
                                 0.001f,
                                 3.4028235e38f,
                                 1e-45f,
                                 1.17549435e-38f,
                                 1.0f / 3.0f,
                                 65536.0f,
                                 1e10f,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity()};
    // A spread over every exponent, with awkward mantissas.
    for (std::uint32_t bits = 0x00000001u; bits < 0x7f800000u; bits += 0x000f4243u) {
        // The odd step, 1000003, keeps changing the low mantissa bits and lands about eight times
        // in each exponent's 8388608 patterns. Stopping below 0x7f800000, the pattern of infinity,
        // keeps NaN out.
        float f;
        std::memcpy(&f, &bits, sizeof f);
        values.push_back(f);
        values.push_back(-f);
    }
    return values;
}

TEST(WebFloatChars, MatchesTheNativeLibrary) {
    for (float value : sampleFloats()) {
        char native[64], web[64];
        // to_chars writes no terminating zero, so the text is bounded by the returned ptr.
        const std::string nativeShortest(native, std::to_chars(native, native + sizeof native, value).ptr);
        // For 123456789.0f, stored as 123456792, eight digits read back, yet the fixed form prints
        // all nine: "123456792" beats "1.2345679e+08".
        auto shortest = velmora::compat::shortestFloatChars(web, web + sizeof web, value);
        EXPECT_EQ(std::string(web, shortest.ptr), nativeShortest) << "shortest form of " << value;

        const std::string nativeGeneral(
            native, std::to_chars(native, native + sizeof native, value, std::chars_format::general, 7).ptr);
        auto general = velmora::compat::generalFloatChars(web, web + sizeof web, value, 7);
        EXPECT_EQ(std::string(web, general.ptr), nativeGeneral) << "general form of " << value;
    }
}

TEST(WebFloatChars, ReportsAShortBuffer) {
    char text[3];
    // "123.25" needs six characters and three are there, so copyChars writes nothing and returns
    // the buffer's end with the error.
    auto result = velmora::compat::shortestFloatChars(text, text + sizeof text, 123.25f);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, text + sizeof text);
}

}  // namespace
