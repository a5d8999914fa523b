#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "app/SceneReader.h"
#include "app/SceneryHook.h"
#include "app/render/Scenery.h"
#include "platform/physics/Physics.h"
#include "run/RunFixture.h"

using namespace velmora;
using namespace velmora::app;

namespace {

// The ground colours the levels use, one per theme.
struct ThemeCase {
    Color ground;
    SceneryTheme theme;
};
const ThemeCase THEMES[] = {{{0.498f, 0.690f, 0.412f}, SceneryTheme::Meadow},
                            {{0.914f, 0.769f, 0.416f}, SceneryTheme::Desert},
                            {{0.722f, 0.631f, 0.851f}, SceneryTheme::Blossom},
                            {{0.561f, 0.639f, 0.722f}, SceneryTheme::Lake}};

TrackLayout trackOf(Color ground) { return TrackLayout{3.5f, -10, 235, 0, ground, 175.0f}; }

// All the scenery a frame draws: its own, and what of the static scenery lies in its stretch.
std::vector<WorldPrimitive> drawnScenery(const FrameScene& frame) {
    std::vector<WorldPrimitive> drawn = frame.scenery;
    const StaticScenery& fixed = frame.staticScenery;
    if (fixed.primitives)
        for (const WorldPrimitive& p : *fixed.primitives)
            if (p.pose.position.z >= fixed.fromZ && p.pose.position.z < fixed.toZ) drawn.push_back(p);
    return drawn;
}

struct Box {
    Vector3 low, high;
};

// A box holding all of a primitive, whatever its shape and turn.
Box boundsOf(const WorldPrimitive& p) {
    Box b{Vector3{1e9f, 1e9f, 1e9f}, Vector3{-1e9f, -1e9f, -1e9f}};
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) {
                const Vector3 c = p.pose.apply(Vector3::scale(p.size, {x, y, z}));
                b.low = {std::min(b.low.x, c.x), std::min(b.low.y, c.y), std::min(b.low.z, c.z)};
                b.high = {std::max(b.high.x, c.x), std::max(b.high.y, c.y), std::max(b.high.z, c.z)};
            }
    return b;
}

bool same(const WorldPrimitive& a, const WorldPrimitive& b) {
    return a.shape == b.shape && a.size == b.size && a.pose.position == b.pose.position &&
           a.pose.rotation.x == b.pose.rotation.x && a.pose.rotation.y == b.pose.rotation.y &&
           a.pose.rotation.z == b.pose.rotation.z && a.pose.rotation.w == b.pose.rotation.w && a.color == b.color;
}

// Whether the segment from `a` to `b` passes through `box`.
bool crosses(Vector3 a, Vector3 b, const Box& box) {
    float enter = 0, leave = 1;
    const float from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
    const float low[3] = {box.low.x, box.low.y, box.low.z}, high[3] = {box.high.x, box.high.y, box.high.z};
    for (int i = 0; i < 3; ++i) {
        const float d = to[i] - from[i];
        if (std::abs(d) < 1e-6f) {
            if (from[i] < low[i] || from[i] > high[i]) return false;
            continue;
        }
        float t0 = (low[i] - from[i]) / d, t1 = (high[i] - from[i]) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave;
}

}  // namespace

TEST(AppScenery, EachLevelGroundColourHasItsTheme) {
    for (const ThemeCase& c : THEMES) EXPECT_EQ(themeOf(c.ground), c.theme);
    // A colour the levels do not use still gets the nearest look.
    EXPECT_EQ(themeOf({0.4f, 0.8f, 0.3f}), SceneryTheme::Meadow);
}

// The lanes are the track's width along its length, from its ground up to the arches' beams:
// nothing of the scenery stands there, in any theme, so it never hides or blocks the run.
TEST(AppScenery, NothingStandsInTheLanesInAnyTheme) {
    for (const ThemeCase& c : THEMES) {
        SCOPED_TRACE(static_cast<int>(c.theme));
        const TrackLayout track = trackOf(c.ground);
        std::vector<WorldPrimitive> scenery;
        buildScenery(track, scenery);
        ASSERT_GT(scenery.size(), 100u) << "a level's worth of decoration";
        int beside = 0, spanning = 0;
        for (const WorldPrimitive& p : scenery) {
            const Box b = boundsOf(p);
            const bool overLanes = b.low.x < track.halfWidth && b.high.x > -track.halfWidth && b.low.z < track.endZ &&
                                   b.high.z > track.startZ;
            const bool inLaneHeight = b.high.y > track.groundTop && b.low.y < track.groundTop + ARCH_CLEARANCE - 0.01f;
            EXPECT_FALSE(overLanes && inLaneHeight)
                << "at " << p.pose.position.x << ", " << p.pose.position.y << ", " << p.pose.position.z;
            spanning += overLanes && !inLaneHeight;
            beside += std::abs(p.pose.position.x) < 20 && b.high.y > track.groundTop + 0.3f;
        }
        EXPECT_GT(spanning, 1) << "the two arches' beams";
        EXPECT_GT(beside, 80) << "things standing near the track on both sides";
    }
}

// Same level, same scenery (replays draw the same frames); another level gets its own.
TEST(AppScenery, IsTheSameForTheSameTrackOnly) {
    std::vector<WorldPrimitive> first, again, other;
    buildScenery(trackOf(THEMES[0].ground), first);
    buildScenery(trackOf(THEMES[0].ground), again);
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(same(first[i], again[i])) << i;
    TrackLayout longer = trackOf(THEMES[0].ground);
    longer.endZ += 10;
    buildScenery(longer, other);
    size_t alike = 0;
    for (size_t i = 0; i < std::min(first.size(), other.size()); ++i) alike += same(first[i], other[i]);
    EXPECT_LT(alike, first.size() / 2);
}

class AppSceneryHook : public test::RunTest {};

// On a real level: the hook finds the track and its finish, adds the scenery to the drawn frame
// and nothing to the scene; the game runs on exactly as without it.
TEST_F(AppSceneryHook, DecoratesTheLevelWithoutTouchingTheScene) {
    test::Game& g = launch();
    const size_t colliders = g.rt->findObjectsOfType<Collider>().size();
    const int coins = g.manager()->getCoins();
    SceneryHook scenery(*g.rt);
    scenery.afterTick();
    ASSERT_TRUE(scenery.track());
    EXPECT_FLOAT_EQ(scenery.track()->halfWidth, 3.5f);
    EXPECT_LT(scenery.track()->startZ, 0);
    ASSERT_TRUE(scenery.track()->finishZ);
    EXPECT_GT(*scenery.track()->finishZ, 0);
    EXPECT_LT(*scenery.track()->finishZ, scenery.track()->endZ);

    // Seen from the start, looking along the track: what lies ahead up to the fog's end, and
    // the land and hills wherever the camera is.
    FrameScene frame;
    frame.hasCamera = true;
    scenery.addOverlay(frame);
    EXPECT_GT(drawnScenery(frame).size(), 100u);
    EXPECT_TRUE(frame.primitives.empty()) << "scenery casts no shadow, so it is kept apart";
    FrameScene again;
    again.hasCamera = true;
    scenery.addOverlay(again);
    EXPECT_EQ(drawnScenery(again).size(), drawnScenery(frame).size());
    EXPECT_EQ(again.staticScenery.primitives, frame.staticScenery.primitives) << "built once, not per frame";
    size_t wide = 0;
    for (const WorldPrimitive& p : drawnScenery(frame)) {
        const bool isWide = std::max(p.size.x, p.size.z) > 12;
        wide += isWide;
        if (!isWide) {
            EXPECT_GE(p.pose.position.z, -SceneryHook::DRAWN_BEHIND);
            EXPECT_LT(p.pose.position.z, SceneryHook::DRAWN_AHEAD);
        }
    }
    EXPECT_GT(wide, 3u);
    // Looking back along the track from its far end (as the shop's views do) shows what lies behind.
    FrameScene back;
    back.hasCamera = true;
    back.camera.position = {0, 5, scenery.track()->endZ};
    back.camera.rotation = Quaternion::euler(20, 180, 0);
    scenery.addOverlay(back);
    size_t behind = 0;
    for (const WorldPrimitive& p : drawnScenery(back)) behind += p.pose.position.z < scenery.track()->endZ - 50;
    EXPECT_GT(behind, 50u);
    g.step(5);
    scenery.afterTick();
    EXPECT_EQ(g.rt->findObjectsOfType<Collider>().size(), colliders);
    EXPECT_EQ(g.manager()->getCoins(), coins);

    // Without a camera (a screen with no world) nothing is added.
    FrameScene flat;
    scenery.addOverlay(flat);
    EXPECT_TRUE(drawnScenery(flat).empty());
}

// From the title card through the first seconds of the run, nothing of the scenery that shows
// (the start arch's beam above all) lies between the camera and the character.
TEST_F(AppSceneryHook, NothingShownComesBetweenTheCameraAndTheCharacter) {
    test::Game& g = launch();
    SceneryHook scenery(*g.rt);
    scenery.afterTick();
    GameObject* player = g.find("Player");
    ASSERT_TRUE(player);
    int beamShown = 0;
    for (int frame = 0; frame < 240; ++frame) {
        if (frame == 30) g.tapPlay();
        g.step();
        FrameScene drawn;
        readFrame(*g.rt, drawn);
        ASSERT_TRUE(drawn.hasCamera);
        scenery.addOverlay(drawn);
        const Vector3 eye = drawn.camera.position, feet = player->transform().position();
        for (const WorldPrimitive& p : drawnScenery(drawn)) {
            if (p.color.a < 0.05f) continue;
            const Box b = boundsOf(p);
            beamShown += b.low.x < -3 && b.high.x > 3 && b.low.y > feet.y + 3;
            for (float up : {0.2f, 1.0f, 2.0f})
                EXPECT_FALSE(crosses(eye, feet + Vector3{0, up, 0}, b))
                    << "frame " << frame << ": the scenery at z " << p.pose.position.z << ", " << up << " up";
        }
    }
    EXPECT_GT(beamShown, 0) << "the start arch's beam shows on the title card";
}

TEST(AppScenery, TheLandsCoverLiesOnTheLandOrOverTheTrack) {
    const TrackLayout track = trackOf(THEMES[0].ground);
    std::vector<WorldPrimitive> scenery;
    buildScenery(track, scenery);
    const CoverQuad cover = landCover(track);
    const float y = cover[0].y;
    auto onLandTop = [&](float x, float z) {
        return std::any_of(scenery.begin(), scenery.end(), [&](const WorldPrimitive& p) {
            const Vector3 c = p.pose.position, h = p.size * 0.5f;
            return p.color.a >= 1 && std::abs(c.y + h.y - y) < 1e-4f && std::abs(x - c.x) <= h.x &&
                   std::abs(z - c.z) <= h.z;
        });
    };
    // Over the track, its ground and the rails in the margin beside it lie above the land.
    auto overTrack = [&](float x, float z) {
        return std::abs(x) <= track.halfWidth + SCENERY_MARGIN && z >= track.startZ && z <= track.endZ;
    };
    for (float u = 0; u <= 1; u += 0.01f)
        for (float v = 0; v <= 1; v += 0.01f) {
            const Vector3 at = cover[0] + (cover[3] - cover[0]) * u + (cover[1] - cover[0]) * v;
            EXPECT_TRUE(onLandTop(at.x, at.z) || overTrack(at.x, at.z)) << at.x << ", " << at.z;
        }
    EXPECT_FLOAT_EQ(cover[0].z, track.startZ) << "behind the start nothing lies between the land's two sides";
}
