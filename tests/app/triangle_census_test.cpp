#include <gtest/gtest.h>

#include <vector>

#include "app/render/TriangleCensus.h"

using namespace velmora;
using namespace velmora::app;

namespace {

// A camera ten units before the origin, looking along +Z.
FrameScene sceneOf(std::vector<WorldPrimitive> primitives) {
    FrameScene frame;
    frame.hasCamera = true;
    frame.camera = CameraView{{0, 0, -10}, Quaternion{}};
    frame.primitives = std::move(primitives);
    return frame;
}

Pose at(Vector3 position) { return {position, Quaternion{}, Vector3::one()}; }

WorldPrimitive box(Vector3 position, Vector3 size) {
    return {PrimitiveShape::Box, size, at(position), Color{1, 0, 0, 1}};
}

struct CensusCase {
    const char* name;
    std::vector<WorldPrimitive> primitives;
    SourceCount boxes;
};

const CensusCase CASES[] = {
    // Seen straight on, only the face toward the eye is kept; the four side faces lie edge-on.
    {"faceOn", {box({0, 0, 0}, {1, 1, 1})}, {12, 12, 2, 0}},
    // Seen from above and to the side, three faces turn toward the eye.
    {"cornerOn", {box({2, -2, 0}, {1, 1, 1})}, {12, 12, 6, 0}},
    // A small box behind a wall: all its faces toward the eye are hidden; the wall's are not.
    {"behindAWall", {box({0, 0, 0}, {6, 6, 0.5f}), box({0, 0, 5}, {1, 1, 1})}, {24, 24, 4, 2}},
    // Beside the wall, it is seen.
    {"besideAWall", {box({0, 0, 0}, {2, 2, 0.5f}), box({4, 0, 5}, {1, 1, 1})}, {24, 24, 6, 0}},
    // Behind the eye the renderer sends nothing.
    {"behindTheEye", {box({0, 0, -20}, {1, 1, 1})}, {}},
};

class TriangleCensusCases : public ::testing::TestWithParam<CensusCase> {};

TEST_P(TriangleCensusCases, CountsWhatReachesTheRasteriser) {
    const TriangleCensus census = countTriangles(sceneOf(GetParam().primitives), 540, 960);
    const SourceCount want = GetParam().boxes;
    const auto found = census.sources.find("boxes");
    const SourceCount got = found == census.sources.end() ? SourceCount{} : found->second;
    EXPECT_EQ(got.sent, want.sent);
    EXPECT_EQ(got.inView, want.inView);
    EXPECT_EQ(got.facing, want.facing);
    EXPECT_EQ(got.hidden, want.hidden);
}

INSTANTIATE_TEST_SUITE_P(AppTriangleCensus, TriangleCensusCases, ::testing::ValuesIn(CASES),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(AppTriangleCensus, SourcesAreToldApartAndSummed) {
    FrameScene frame = sceneOf(
        {box({0, 0, 0}, {1, 1, 1}), {PrimitiveShape::Coin, {0.8f, 0.12f, 0.8f}, at({2, 0, 0}), Color{1, 0.8f, 0, 1}}});
    frame.scenery.push_back(box({0, -2, 40}, {40, 0.5f, 80}));
    const TriangleCensus census = countTriangles(frame, 540, 960);
    ASSERT_EQ(census.sources.count("boxes"), 1u);
    ASSERT_EQ(census.sources.count("coins"), 1u);
    ASSERT_EQ(census.sources.count("land"), 1u);
    EXPECT_EQ(census.total().sent,
              census.sources.at("boxes").sent + census.sources.at("coins").sent + census.sources.at("land").sent);
    EXPECT_GT(census.sources.at("coins").facing, 0);

    // Frames summed, then read back as a frame's average, source by source and in all.
    TriangleCensus runs;
    runs.add(census);
    runs.add(census);
    EXPECT_EQ(runs.sources.at("coins").sent, 2 * census.sources.at("coins").sent);
    const std::string line = runs.summary(2);
    const SourceCount coins = census.sources.at("coins");
    EXPECT_NE(line.find("triangle census over 2 frames"), std::string::npos) << line;
    EXPECT_NE(line.find("coins " + std::to_string(coins.sent) + " sent, " + std::to_string(coins.inView) +
                        " in view, " + std::to_string(coins.facing) + " facing"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("in all " + std::to_string(census.total().sent) + " sent"), std::string::npos) << line;
}

}  // namespace
