/*
 * Checks findShadows, which turns a frame's primitives into round patches lying on the ground
 * beneath them. A few hand-placed shapes over one ground slab cover how close parts share a patch,
 * where the patch lies, how height weakens it, and which things cast none.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/render/Shadows.h"

using namespace velmora;
using namespace velmora::app;

namespace {

WorldPrimitive at(PrimitiveShape shape, Vector3 size, Vector3 position, Color color = Color::white()) {
    return {shape, size, Pose{position, Quaternion::identity()}, color};
}

// Centre y -0.5 and height 1 put the top at y 0. It spans x -3 to 3 and z -10 to 30, so a ball at
// x 10 has no ground under it.
const WorldPrimitive GROUND = at(PrimitiveShape::Box, {6, 1, 40}, {0, -0.5f, 10});

}  // namespace

TEST(AppShadows, ThingsOnTheGroundCastOnePatchEachOnItsTop) {
    // A character of three parts, a coin hovering ahead and a slab lying flat on the track.
    std::vector<WorldPrimitive> scene = {
        GROUND,
        at(PrimitiveShape::Capsule, {0.5f, 1.2f, 0.5f}, {0, 0.6f, 2}),
        at(PrimitiveShape::Sphere, {0.4f, 0.4f, 0.4f}, {0, 1.4f, 2}),
        at(PrimitiveShape::Capsule, {0.15f, 0.6f, 0.15f}, {0.35f, 0.8f, 2}),
        at(PrimitiveShape::Cylinder, {0.6f, 0.6f, 0.1f}, {1, 1, 8}),
        at(PrimitiveShape::Box, {2, 0.05f, 2}, {-1, 0.03f, 12}),
    };
    std::vector<BlobShadow> shadows;
    findShadows(scene, shadows);
    ASSERT_EQ(shadows.size(), 2u) << "one for the character, one for the coin, none for the slab";
    EXPECT_FLOAT_EQ(shadows[0].centre.y, 0) << "on the ground's top";
    EXPECT_NEAR(shadows[0].centre.z, 2, 1e-4f);
    // The body alone has a radius of 0.25; the thin capsule's centre is 0.35 off its axis, so a
    // patch sized for the body would fail.
    EXPECT_GE(shadows[0].radius, 0.35f) << "round all the character's parts";
    EXPECT_NEAR(shadows[1].centre.x, 1, 1e-4f);
    EXPECT_LT(shadows[1].strength, shadows[0].strength) << "the hovering coin's shadow is fainter";
}

TEST(AppShadows, NoneWithoutGroundUnderneathOrFromHighUp) {
    std::vector<BlobShadow> shadows;
    const WorldPrimitive ball = at(PrimitiveShape::Sphere, {1, 1, 1}, {0, 0.5f, 2});
    findShadows({ball}, shadows);
    EXPECT_TRUE(shadows.empty()) << "no ground at all";
    findShadows({GROUND, at(PrimitiveShape::Sphere, {1, 1, 1}, {10, 0.5f, 2})}, shadows);
    EXPECT_TRUE(shadows.empty()) << "beside the track";
    // With a radius of 0.5, even the ball's underside is half a unit above the fade height.
    findShadows({GROUND, at(PrimitiveShape::Sphere, {1, 1, 1}, {0, SHADOW_FADE_HEIGHT + 1, 2})}, shadows);
    EXPECT_TRUE(shadows.empty()) << "too high above it";
    findShadows({GROUND, at(PrimitiveShape::Sphere, {1, 1, 1}, {0, 0.5f, 2}, Color{1, 1, 1, 0.5f})}, shadows);
    EXPECT_TRUE(shadows.empty()) << "see-through things cast none";
    findShadows({GROUND, ball}, shadows);
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_FLOAT_EQ(shadows[0].strength, SHADOW_STRENGTH) << "standing on it";
}
