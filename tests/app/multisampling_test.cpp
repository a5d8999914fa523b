/*
 * Runs samplesFor over a table of renderer names: an asked count comes back unchanged, even 0, and
 * without one the name decides between 0 and the default of 4.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "app/render/Multisampling.h"

using namespace velmora::app;

TEST(Multisampling, SoftwareRenderersGetNoSamplesUnlessAskedAndAnAskedCountAlwaysWins) {
    struct Case {
        std::optional<int> asked;
        std::string_view renderer;
        int samples;
    };
    // LLVMPIPE in capitals and softpipe at the end of a longer name both give 0, so the match
    // ignores case and position.
    const Case cases[] = {
        {std::nullopt, "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
         0},
        {std::nullopt, "llvmpipe (LLVM 15.0.6, 256 bits)", 0},
        {std::nullopt, "Gallium 0.4 on softpipe", 0},
        {std::nullopt, "LLVMPIPE", 0},
        {std::nullopt, "Mali-G78", 4},
        {std::nullopt, "ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Direct3D11 vs_5_0 ps_5_0, D3D11)", 4},
        // A masked name tells nothing: the card is given the benefit of the doubt.
        {std::nullopt, "WebKit WebGL", 4},
        {std::nullopt, "", 4},
        {4, "llvmpipe (LLVM 15.0.6, 256 bits)", 4},
        {2, "SwiftShader", 2},
        {0, "Mali-G78", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer);
        // In a failure message, -1 means no count was asked for.
        EXPECT_EQ(samplesFor(c.asked, 4, c.renderer), c.samples) << (c.asked ? *c.asked : -1);
    }
}
