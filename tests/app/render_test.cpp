#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/SceneReader.h"
#include "app/ScreenPulse.h"
#include "app/render/FrameScene.h"
#include "app/render/RenderTarget.h"
#include "app/render/Renderer.h"
#include "app/render/SkyBound.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Elements.h"
#include "platform/ui/RectTransform.h"
#include "support/Fixture.h"

using namespace velmora;
using namespace velmora::app;

namespace {

// A headless target and a renderer on it, looking along +Z from the origin.
class AppRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        target = openHeadless(540, 960, 0, error);
        ASSERT_TRUE(target) << error;
        log.setEcho(false);
        renderer = std::make_unique<Renderer>(*target, log);
        ASSERT_TRUE(renderer->ready());
        scene.hasCamera = true;
        scene.camera = CameraView{{0, 0, 0}, Quaternion::identity(), 60};
        scene.background = Color{0, 0, 1, 1};
    }
    // The pixel as 0xAARRGGBB.
    Uint32 pixel(int x, int y) {
        SDL_Surface* s = target->capture();
        const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return (Uint32(p[3]) << 24) | (Uint32(p[0]) << 16) | (Uint32(p[1]) << 8) | p[2];
    }
    static int red(Uint32 p) { return (p >> 16) & 0xff; }
    static int green(Uint32 p) { return (p >> 8) & 0xff; }
    static int blue(Uint32 p) { return p & 0xff; }
    void drawn() {
        renderer->draw(scene);
        target->present();
    }
    // A quad facing the camera filling the middle of the view.
    static WorldPrimitive facingQuad(float z, Color c) {
        return {PrimitiveShape::Quad, {2, 2, 0}, Pose{{0, 0, z}, Quaternion::identity()}, c};
    }

    SdlSession sdl{false};
    std::unique_ptr<RenderTarget> target;
    Log log;
    std::unique_ptr<Renderer> renderer;
    FrameScene scene;
};

}  // namespace

TEST_F(AppRenderer, OpaqueFacesCoverAndTranslucentOnesBlendInPaintersOrder) {
    // Red far, then half-transparent green nearer: the middle shows both mixed; a quad facing
    // away from the light is darker, so the lit colour is checked only through its channels.
    scene.primitives.push_back(facingQuad(6, Color{1, 0, 0, 1}));
    scene.primitives.push_back(facingQuad(4, Color{0, 1, 0, 0.5f}));
    renderer->draw(scene);
    target->present();
    Uint32 mid = pixel(270, 480);
    Uint8 r = (mid >> 16) & 0xff, g = (mid >> 8) & 0xff, b = mid & 0xff;
    EXPECT_GT(r, 20) << "the red face shows through the translucent one";
    EXPECT_GT(g, 20) << "the green face is blended over it";
    EXPECT_EQ(b, 0) << "nothing of the blue sky is left behind opaque red";
    const Uint32 sky = pixel(5, 5);
    EXPECT_LE(red(sky), 3) << "sky outside the faces, its own colour overhead";
    EXPECT_LE(green(sky), 3);
    EXPECT_GT(blue(sky), 240);
    // The translucent face reaches past the opaque one; there it blends over the sky.
    const Uint32 overSky = pixel(270, 310);
    EXPECT_GT(green(overSky), 60);
    EXPECT_GT(blue(overSky), 60);

    // Opaque alone replaces what is below exactly.
    scene.primitives = {facingQuad(6, Color{1, 0, 0, 1})};
    renderer->draw(scene);
    target->present();
    Uint32 red = pixel(270, 480);
    EXPECT_EQ((red >> 24) & 0xff, 0xffu);
    EXPECT_EQ(red & 0x0000ffffu, 0u) << "no green or blue in an opaque red face";
}

TEST_F(AppRenderer, MeshesForChangingSizesDoNotPileUp) {
    // A capsule growing every frame needs a new mesh each time; old ones must be let go.
    for (int frame = 0; frame < 3 * Renderer::MESH_KEEP_FRAMES; ++frame) {
        scene.primitives = {{PrimitiveShape::Capsule,
                             {0.5f, 1.0f + 0.01f * static_cast<float>(frame), 0.5f},
                             Pose{{0, 0, 5}, Quaternion::identity()},
                             Color::white()},
                            {PrimitiveShape::Sphere,
                             {1, 1 + 0.01f * static_cast<float>(frame), 1},
                             Pose{{1, 0, 5}, Quaternion::identity()},
                             Color::white()}};
        renderer->draw(scene);
    }
    EXPECT_GT(renderer->lastTriangleCount(), 0);
    // Spheres of any size share their unit mesh; capsules keep only recent sizes.
    EXPECT_LE(renderer->cachedMeshes(), static_cast<size_t>(Renderer::MESH_KEEP_FRAMES + 3));
}

TEST_F(AppRenderer, FarRoundShapesAreSimplerThanNearOnes) {
    auto trianglesAt = [&](float z) {
        scene.primitives = {
            {PrimitiveShape::Sphere, {1, 1, 1}, Pose{{0, 0, z}, Quaternion::identity()}, Color::white()}};
        renderer->draw(scene);
        return renderer->lastTriangleCount();
    };
    int near = trianglesAt(5), far = trianglesAt(400);
    EXPECT_GT(near, 0);
    EXPECT_GT(far, 0);
    EXPECT_LT(far, near);
}

// Static scenery is merged once and drawn in runs, yet shows exactly what the same primitives
// drawn one by one show: turned, stretched, mirrored and translucent ones, and only those within
// the frame's stretch along Z.
TEST_F(AppRenderer, StaticSceneryLooksAsIfPlacedOneByOne) {
    const std::vector<WorldPrimitive> pieces = {
        {PrimitiveShape::Sphere, {1.5f, 1, 1.5f}, Pose{{-1.2f, 0.8f, 6}, Quaternion::identity()}, Color{1, 0, 0, 1}},
        {PrimitiveShape::Box, {1, 0.6f, 1}, Pose{{1.2f, 0.8f, 7}, Quaternion::euler(10, 35, 0)}, Color{0, 1, 0, 1}},
        {PrimitiveShape::Capsule, {0.5f, 1.6f, 0.5f}, Pose{{0, -1, 8}, Quaternion::identity()}, Color{1, 1, 0, 1}},
        {PrimitiveShape::Cylinder,
         {0.6f, 1, 0.6f},
         Pose{{1.2f, -1, 6}, Quaternion::euler(0, 0, 20), {-1, 1, 1}},
         Color{0, 1, 1, 1}},
        {PrimitiveShape::Box, {1, 1, 1}, Pose{{0, 0, 4}, Quaternion::identity()}, Color{1, 1, 1, 0.5f}},
        {PrimitiveShape::Sphere, {1, 1, 1}, Pose{{0, 0, 30}, Quaternion::identity()}, Color{1, 0, 1, 1}},
    };
    auto capture = [&]() {
        drawn();
        SDL_Surface* s = target->capture();
        const auto* p = static_cast<const Uint8*>(s->pixels);
        std::vector<Uint8> bytes;
        for (int y = 0; y < s->h; ++y) bytes.insert(bytes.end(), p + y * s->pitch, p + y * s->pitch + s->w * 4);
        return bytes;
    };
    // One by one: all but the far sphere, which lies past the stretch.
    scene.scenery.assign(pieces.begin(), pieces.end() - 1);
    const std::vector<Uint8> placed = capture();
    const int placedDraws = renderer->lastDrawCalls();
    scene.scenery.clear();
    scene.staticScenery = {std::make_shared<const std::vector<WorldPrimitive>>(pieces), 0, 20};
    const std::vector<Uint8> merged = capture();
    ASSERT_EQ(merged.size(), placed.size());
    size_t differing = 0;
    for (size_t i = 0; i < merged.size(); ++i) differing += std::abs(int(merged[i]) - int(placed[i])) > 8;
    EXPECT_LT(differing, merged.size() / 2000) << "the same picture, but for rounding at a few edges";
    EXPECT_LT(renderer->lastDrawCalls(), placedDraws);
    // The same list again is not merged anew; a frame without it draws none of it.
    EXPECT_EQ(capture(), merged);
    scene.staticScenery = {};
    drawn();
    const Uint32 middle = pixel(270, 480);
    EXPECT_GT(blue(middle), 240) << "the sky, where the translucent box stood";
}

// A run of static scenery may be drawn over a few pieces out of sight, never over one outside
// the frame's stretch, which would stand in the view.
TEST_F(AppRenderer, StaticSceneryOutsideTheStretchNeverShows) {
    const std::vector<WorldPrimitive> pieces = {
        {PrimitiveShape::Box, {1, 1, 1}, Pose{{-1.5f, 0, 6}, Quaternion::identity()}, Color{1, 0, 0, 1}},
        {PrimitiveShape::Sphere, {3, 3, 3}, Pose{{0, 0, 30}, Quaternion::identity()}, Color{1, 0, 1, 1}},
        {PrimitiveShape::Box, {1, 1, 1}, Pose{{1.5f, 0, 6}, Quaternion::identity()}, Color{0, 1, 0, 1}},
    };
    scene.staticScenery = {std::make_shared<const std::vector<WorldPrimitive>>(pieces), 0, 20};
    drawn();
    EXPECT_GT(blue(pixel(270, 480)), 240) << "the sky, where the sphere past the stretch would stand";
    const Uint32 left = pixel(62, 480), right = pixel(478, 480);
    EXPECT_GT(red(left), blue(left)) << "the boxes either side show";
    EXPECT_GT(green(right), blue(right));
}

class AppSceneReader : public velmora::test::RuntimeTest {
protected:
    Ref<MeshRenderer> solid(const std::string& name, Transform* parent = nullptr) {
        GameObject& o = object(name, parent);
        o.addComponent<MeshFilter>();
        return o.addComponent<MeshRenderer>();
    }
};

TEST_F(AppSceneReader, OnlyEnabledRenderersOnActiveObjectsAreRead) {
    GameObject& cam = object("Camera");
    cam.addComponent<Camera>()->isMain = true;
    solid("Shown")->color = Color::red();
    solid("Switched off")->setEnabled(false);
    solid("Inactive")->gameObject().setActive(false);
    GameObject& parent = object("Hidden parent");
    solid("Under an inactive parent", &parent.transform());
    parent.setActive(false);
    auto skinned = object("Skinned off").addComponent<SkinnedMeshRenderer>();
    skinned->setEnabled(false);

    GameObject& canvas = object("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& shownImage = object("Panel", &canvas.transform());
    shownImage.addComponent<RectTransform>()->size = {100, 100};
    shownImage.addComponent<Image>();
    GameObject& offImage = object("Off panel", &canvas.transform());
    offImage.addComponent<RectTransform>()->size = {100, 100};
    offImage.addComponent<Image>()->setEnabled(false);
    GameObject& hiddenText = object("Hidden text", &canvas.transform());
    hiddenText.addComponent<RectTransform>();
    hiddenText.addComponent<Text>()->text = "not drawn";
    hiddenText.setActive(false);
    step();

    FrameScene frame;
    readFrame(rt, frame);
    ASSERT_TRUE(frame.hasCamera);
    ASSERT_EQ(frame.primitives.size(), 1u);
    EXPECT_EQ(frame.primitives[0].color, Color::red());
    ASSERT_EQ(frame.ui.size(), 1u);
    EXPECT_TRUE(frame.ui[0].hasRect);
    EXPECT_FALSE(frame.ui[0].hasText);

    // Switching back on shows them again.
    parent.setActive(true);
    offImage.getComponent<Image>()->setEnabled(true);
    readFrame(rt, frame);
    EXPECT_EQ(frame.primitives.size(), 2u);
    EXPECT_EQ(frame.ui.size(), 2u);
}

TEST_F(AppRenderer, ASmallShapeJustInFrontOfAnotherCoversItWhole) {
    // A cap a little larger than the head and a little nearer: no piece of the head may show
    // through the cap's middle, whichever triangles happen to reach farther back.
    scene.primitives.push_back(
        {PrimitiveShape::Sphere, {1, 1, 1}, Pose{{0, 0, 5}, Quaternion::identity()}, Color{1, 0, 0, 1}});
    scene.primitives.push_back({PrimitiveShape::Sphere,
                                {1.06f, 1.04f, 1.06f},
                                Pose{{0, 0.05f, 4.96f}, Quaternion::identity()},
                                Color{0, 1, 0, 1}});
    renderer->draw(scene);
    target->present();
    int red = 0;
    for (int y = 430; y <= 530; y += 5)
        for (int x = 220; x <= 320; x += 5) {
            Uint32 p = pixel(x, y);
            if (((p >> 16) & 0xff) > ((p >> 8) & 0xff)) ++red;
        }
    EXPECT_EQ(red, 0);
}

TEST_F(AppRenderer, WorldLabelsAreHiddenByWhatStandsInFrontOfThem) {
    if (!renderer->text().available()) GTEST_SKIP() << "no font";
    auto changedPixels = [&](float labelZ) {
        scene.primitives = {facingQuad(5, Color{1, 0, 0, 1})};
        scene.labels = {{{0, 0, labelZ}, "MMMM", 0.4f * labelZ / 5, Color{1, 1, 1, 1}}};
        renderer->draw(scene);
        target->present();
        Uint32 plain = pixel(270, 600);   // quad, away from the label
        int changed = 0;
        for (int y = 470; y <= 490; ++y)
            for (int x = 230; x <= 310; ++x) changed += pixel(x, y) != plain;
        return changed;
    };
    EXPECT_EQ(changedPixels(8), 0) << "a label behind the quad shows through it";
    EXPECT_GT(changedPixels(3), 0) << "a label in front of the quad is drawn over it";
}

TEST_F(AppRenderer, TheNearerObjectWinsWhereverItIsListed) {
    // A small near quad and a large far box overlapping in the middle, placed or merged into the
    // static scenery, listed either way round: the near colour shows where they overlap and the far
    // one round it, whichever is drawn first.
    const WorldPrimitive nearQuad{
        PrimitiveShape::Quad, {1, 1, 0}, Pose{{0, 0, 4}, Quaternion::identity()}, Color{1, 0, 0, 1}};
    const WorldPrimitive farBox{
        PrimitiveShape::Box, {6, 6, 1}, Pose{{0, 0, 9}, Quaternion::identity()}, Color{0, 1, 0, 1}};
    // A far box as wide as the land is drawn after the rest, whatever the list says.
    WorldPrimitive farLand = farBox;
    farLand.size = {80, 80, 1};
    struct Case {
        const char* name;
        bool nearFirst, nearMerged, farMerged, land;
    };
    const Case cases[] = {
        {"near listed first", true, false, false, false},
        {"far listed first", false, false, false, false},
        {"both merged, near first", true, true, true, false},
        {"both merged, far first", false, true, true, false},
        {"near merged", true, true, false, false},
        {"far merged", true, false, true, false},
        {"far land listed first", false, false, false, true},
        {"far land behind merged", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WorldPrimitive> placed, merged;
        for (bool near : {c.nearFirst, !c.nearFirst})
            ((near ? c.nearMerged : c.farMerged) ? merged : placed)
                .push_back(near     ? nearQuad
                           : c.land ? farLand
                                    : farBox);
        scene.primitives = placed;
        scene.staticScenery = {std::make_shared<const std::vector<WorldPrimitive>>(merged), 0, 20};
        drawn();
        const Uint32 middle = pixel(270, 480), beside = pixel(270 + 150, 480);
        EXPECT_GT(red(middle), 100);
        EXPECT_EQ(green(middle), 0);
        EXPECT_GT(green(beside), 100);
        EXPECT_EQ(red(beside), 0);
    }
}

TEST_F(AppRenderer, AFirstFrameDrawsAsEveryLaterOne) {
    // A replay draws only its last frame, the run it replays every one: the two must match, even
    // for a frame whose first draw is a tube and whose later ones leave GL set otherwise.
    scene.primitives = {{PrimitiveShape::Box, {1, 1, 1}, Pose{{2, 2, 8}, Quaternion::identity()}, Color{0, 1, 0, 1}}};
    WorldTube tube;
    tube.points = {{0, -1, 5}, {0, 0, 5}, {0, 1, 5}};
    tube.rootRadius = tube.tipRadius = 0.4f;
    tube.color = Color{0.8f, 0.5f, 0.2f, 1};
    scene.tubes = {tube};
    auto frame = [&] {
        drawn();
        const SDL_Surface* s = target->capture();
        const auto* p = static_cast<const Uint8*>(s->pixels);
        return std::vector<Uint8>(p, p + s->h * s->pitch);
    };
    const std::vector<Uint8> first = frame();
    EXPECT_EQ(frame(), first);
    EXPECT_GT(red(pixel(270, 480)), blue(pixel(270, 480))) << "the tube is drawn";
}

// The renderer leaves out GL calls that would change nothing, but trusts none of what it set in an
// earlier frame: whatever else set GL in between, the next frame draws the same.
TEST_F(AppRenderer, GlSetOtherwiseBetweenFramesChangesNothingDrawn) {
    scene.primitives = {
        {PrimitiveShape::Box, {1, 1, 1}, Pose{{2, 2, 8}, Quaternion::identity()}, Color{0, 1, 0, 1}},
        {PrimitiveShape::Box, {1, 1, 1}, Pose{{-2, 2, 8}, Quaternion::euler(0, 30, 0), {-1, 1, 1}}, Color{1, 0, 1, 1}},
        {PrimitiveShape::Sphere, {1, 1, 1}, Pose{{0, -2, 6}, Quaternion::identity()}, Color{1, 1, 0, 0.5f}}};
    scene.staticScenery = {std::make_shared<const std::vector<WorldPrimitive>>(std::vector<WorldPrimitive>{
                               {PrimitiveShape::Cylinder,
                                {0.6f, 1, 0.6f},
                                Pose{{1.5f, -1, 7}, Quaternion::euler(0, 0, 20), {-1, 1, 1}},
                                Color{0, 1, 1, 1}}}),
                           0, 20};
    WorldTube tube;
    tube.points = {{0, -1, 5}, {0, 0, 5}, {0, 1, 5}};
    tube.rootRadius = tube.tipRadius = 0.4f;
    tube.color = Color{0.8f, 0.5f, 0.2f, 1};
    scene.tubes = {tube};
    scene.labels = {{{0, 1.5f, 4}, "+60", 0.3f, Color{1, 1, 1, 1}}};
    UiItem panel;
    panel.hasRect = panel.hasText = true;
    panel.rect = UiRect{{540, 300}, {600, 200}, Color{0, 0, 0, 0.6f}};
    panel.text = UiText{{540, 300}, {600, 200}, "SCORE", 60, Color{1, 1, 1, 1}};
    scene.ui = {panel};
    auto frame = [&] {
        drawn();
        const SDL_Surface* s = target->capture();
        const auto* p = static_cast<const Uint8*>(s->pixels);
        return std::vector<Uint8>(p, p + s->h * s->pitch);
    };
    frame();
    const std::vector<Uint8> first = frame();
    // The last picture wiped, so that a frame left unscissored or uncleared cannot pass for a new one.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const GlVertexArray stray = newVertexArray();
    glBindVertexArray(stray.get());
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    EXPECT_EQ(frame(), first);
}

TEST_F(AppRenderer, ALongRailDrawsWithoutGaps) {
    // A 220-unit rail from under the eye into the distance: every row along its middle is rail,
    // up to where the fog has nearly taken it.
    scene.camera = CameraView{{0, 1.5f, -2}, Quaternion::euler(8, 0, 0), 60};
    scene.background = Color{0.2f, 0.4f, 1, 1};
    scene.primitives = {
        {PrimitiveShape::Box, {0.4f, 0.2f, 220}, Pose{{0, 0, 110}, Quaternion::identity()}, Color{1, 0.1f, 0, 1}}};
    drawn();
    const Projector view(scene.camera, 540, 960);
    int checked = 0;
    for (float z = 4; z <= 0.7f * FOG_END; z *= 1.05f) {
        Vector2 at;
        ASSERT_TRUE(view.worldToScreen({0, 0.1f, z}, at));
        const Uint32 p = pixel(static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_GT(red(p), blue(p)) << "a gap in the rail at " << z;
        ++checked;
    }
    EXPECT_GT(checked, 40);
}

TEST_F(AppRenderer, LightFogAndShadowsShadeTheWorld) {
    // A box seen from above and in front: its top faces the light more than its front.
    scene.camera = CameraView{{0, 4, -4}, Quaternion::euler(45, 0, 0), 60};
    scene.background = Color{0.5f, 0.7f, 0.9f, 1};
    scene.primitives = {{PrimitiveShape::Box, {2, 2, 2}, Pose{{0, 1, 2}, Quaternion::identity()}, Color::white()}};
    drawn();
    const Projector view(scene.camera, 540, 960);
    Vector2 top, front;
    ASSERT_TRUE(view.worldToScreen({0, 2, 2}, top));
    ASSERT_TRUE(view.worldToScreen({0, 1, 1}, front));
    EXPECT_GT(green(pixel(static_cast<int>(top.x), static_cast<int>(top.y))),
              green(pixel(static_cast<int>(front.x), static_cast<int>(front.y))) + 20);

    // A red quad near and far: the far one has faded toward the horizon's colour.
    scene.camera = CameraView{{0, 0, 0}, Quaternion::identity(), 60};
    auto blueAt = [&](float z) {
        scene.primitives = {{PrimitiveShape::Quad, {z, z, 0}, Pose{{0, 0, z}, Quaternion::identity()}, Color::red()}};
        drawn();
        return blue(pixel(270, 480));
    };
    EXPECT_LT(blueAt(10), 5);
    EXPECT_GT(blueAt(FOG_END + 10), 200);

    // A ball hovering over the ground darkens the ground under it, not the ground beside it.
    scene.camera = CameraView{{0, 5, -5}, Quaternion::euler(45, 0, 0), 60};
    WorldPrimitive ground{
        PrimitiveShape::Box, {20, 1, 20}, Pose{{0, -0.5f, 5}, Quaternion::identity()}, Color{0.4f, 0.8f, 0.4f, 1}};
    WorldPrimitive ball{PrimitiveShape::Sphere, {1, 1, 1}, Pose{{0, 1, 5}, Quaternion::identity()}, Color::red()};
    scene.primitives = {ground, ball};
    drawn();
    const Projector above(scene.camera, 540, 960);
    Vector2 under, beside;
    // The eye sees past the ball to the ground right under it.
    ASSERT_TRUE(above.worldToScreen({0, 0, 5}, under));
    ASSERT_TRUE(above.worldToScreen({3, 0, 5}, beside));
    EXPECT_LT(green(pixel(static_cast<int>(under.x), static_cast<int>(under.y))),
              green(pixel(static_cast<int>(beside.x), static_cast<int>(beside.y))) - 15);
}

// A hill sunk past its middle into the land looks the same built whole or as its upper half
// only, from high above it and from low beside it, and the half sends fewer triangles.
TEST_F(AppRenderer, AHillSunkInTheLandShowsTheSameAsItsUpperHalf) {
    const WorldPrimitive land{PrimitiveShape::Box,
                              {200, 0.3f, 200},
                              Pose{{0, -0.27f, 80}, Quaternion::identity()},
                              Color{0.4f, 0.6f, 0.3f, 1}};
    const WorldPrimitive hill{
        PrimitiveShape::Sphere, {30, 10, 42}, Pose{{0, -2, 60}, Quaternion::identity()}, Color{0.8f, 0.3f, 0.3f, 1}};
    for (const CameraView& eye : {CameraView{{0, 7, -9}, Quaternion::euler(30, 0, 0), 60},
                                  CameraView{{-30, 1, 40}, Quaternion::euler(5, 60, 0), 60}}) {
        scene.camera = eye;
        auto capture = [&](std::vector<WorldPrimitive> scenery) {
            scene.scenery = std::move(scenery);
            drawn();
            SDL_Surface* s = target->capture();
            const auto* p = static_cast<const Uint8*>(s->pixels);
            std::vector<Uint8> bytes;
            for (int y = 0; y < s->h; ++y) bytes.insert(bytes.end(), p + y * s->pitch, p + y * s->pitch + s->w * 4);
            return std::pair{bytes, renderer->lastTriangleCount()};
        };
        WorldPrimitive dome = hill;
        dome.shape = PrimitiveShape::Dome;
        const auto whole = capture({land, hill}), half = capture({land, dome});
        EXPECT_EQ(half.first, whole.first);
        EXPECT_LT(half.second, whole.second);
        EXPECT_NE(capture({land}).first, whole.first) << "the hill is in view";
    }
}

TEST_F(AppRenderer, FullyTransparentUiDrawsNothing) {
    UiItem panel;
    panel.hasRect = true;
    panel.rect = UiRect{{540, 500}, {1080, 1000}, Color{1, 1, 1, 0}};
    scene.hasCamera = false;
    drawn();
    const Uint32 bare = pixel(270, 900);
    const int bareDraws = renderer->lastDrawCalls();
    scene.ui = {panel};
    drawn();
    EXPECT_EQ(renderer->lastDrawCalls(), bareDraws);
    EXPECT_EQ(pixel(270, 900), bare) << "no trace of the hidden panel";
    scene.ui[0].rect.color.a = 0.5f;
    drawn();
    EXPECT_GT(renderer->lastDrawCalls(), bareDraws);
    EXPECT_NE(pixel(270, 900), bare) << "a half-transparent panel shows";
}

TEST_F(AppRenderer, TheFontIsOpenedOnceAndEachGlyphRasterisedOncePerSize) {
    if (!renderer->text().available()) GTEST_SKIP() << "no font";
    TextCache& text = renderer->text();
    for (int px = MIN_TEXT_PX; px < MIN_TEXT_PX + 40; ++px)
        ASSERT_NE(text.line("Level " + std::to_string(px), px), nullptr);
    EXPECT_EQ(text.fontsOpened(), 1);

    // Lines of one size share its glyphs, in any colour: "Level 7" after "Level 1" adds only the 7.
    const size_t before = text.rasterisedGlyphs();
    ASSERT_NE(text.line("Level 1", 30, 2), nullptr);
    const size_t afterFirst = text.rasterisedGlyphs();
    EXPECT_EQ(afterFirst - before, 6u) << "L, e, v, l, space and 1";
    ASSERT_NE(text.line("Level 7", 30, 2), nullptr);
    EXPECT_EQ(text.rasterisedGlyphs(), afterFirst + 1);
    // Sizes beyond the font's largest are rendered at it, and share its glyphs.
    ASSERT_NE(text.line("W", MAX_FONT_PX + 40, 2), nullptr);
    const size_t huge = text.rasterisedGlyphs();
    EXPECT_EQ(text.line("W", MAX_FONT_PX + 400, 2), text.line("W", MAX_FONT_PX, 2));
    EXPECT_EQ(text.rasterisedGlyphs(), huge);
    UiItem a, b;
    a.hasText = b.hasText = true;
    a.text = UiText{{540, 960}, {800, 200}, "Level 1", 60, Color::white()};
    b.text = UiText{{540, 600}, {800, 200}, "Level 1", 60, Color{0.1f, 0.1f, 0.1f, 1}};
    scene.hasCamera = false;
    scene.ui = {a, b};
    drawn();
    const size_t drawnOnce = text.rasterisedGlyphs();
    drawn();
    EXPECT_EQ(text.rasterisedGlyphs(), drawnOnce) << "nothing rasterised again the next frame";

    // A line is as wide as the font measures it (an outline adds its width on each side).
    const TextLine* plain = text.line("Velmora 42", 30);
    ASSERT_NE(plain, nullptr);
    EXPECT_NEAR(plain->width, text.measure("Velmora 42", 30).x, 2);
}

TEST(LabelSizes, AFewRenderedSizesServeEveryLabelSizeWithinSixPercent) {
    std::set<int> sizes;
    for (float px = MIN_TEXT_PX; px <= 300; px += 0.25f) {
        int r = labelRenderSize(px);
        EXPECT_NEAR(px / static_cast<float>(r), 1.0f, 0.06f) << "at " << px;
        sizes.insert(r);
    }
    EXPECT_LE(sizes.size(), 50u) << "of 1144 sizes asked for";
    EXPECT_EQ(labelRenderSize(1), MIN_TEXT_PX);
}

TEST_F(AppRenderer, AFlatRingRoundAHeadDoesNotCoverItWithItsFarSide) {
    // A thin disc a little above the eye cuts through a ball; its far half lies behind the ball's
    // front and must stay hidden there.
    scene.primitives.push_back(
        {PrimitiveShape::Sphere, {1, 1, 1}, Pose{{0, 0, 5}, Quaternion::identity()}, Color{1, 0, 0, 1}});
    scene.primitives.push_back({PrimitiveShape::Cylinder,
                                {1.0f, 0.06f, 1.0f},
                                Pose{{0, 0.25f, 5}, Quaternion::identity()},
                                Color{0, 1, 0, 1}});
    renderer->draw(scene);
    target->present();
    // Rows where only the disc's far half projects (between its centre's row and its back edge's).
    int green = 0;
    for (int y = 444; y <= 445; ++y)
        for (int x = 260; x <= 280; ++x) green += ((pixel(x, y) >> 8) & 0xff) > ((pixel(x, y) >> 16) & 0xff);
    EXPECT_EQ(green, 0);
}

// Asked for, multisampling blends a slanted edge with the sky behind it; without it each pixel
// is the one or the other.
TEST(AppRendererSamples, EdgesAreBlendedOnlyWhenMultisamplingIsAskedFor) {
    SdlSession sdl{false};
    Log log;
    log.setEcho(false);
    FrameScene scene;
    scene.hasCamera = true;
    scene.camera = CameraView{{0, 0, 0}, Quaternion::identity(), 60};
    scene.background = Color{0, 0, 1, 1};
    scene.primitives = {{PrimitiveShape::Quad, {2, 2, 0}, Pose{{0, 0, 5}, Quaternion::euler(0, 0, 30)}, Color::red()}};
    for (int samples : {0, 4}) {
        std::string error;
        auto target = openHeadless(96, 96, samples, error);
        ASSERT_TRUE(target) << error;
        EXPECT_EQ(target->info().samples > 1, samples > 1) << samples;
        Renderer renderer(*target, log);
        renderer.draw(scene);
        target->present();
        const SDL_Surface* frame = target->capture();
        ASSERT_TRUE(frame);
        // The red face has no blue and the sky is all blue: anything between lies on an edge.
        int between = 0;
        for (int y = 0; y < frame->h; ++y)
            for (int x = 0; x < frame->w; ++x) {
                const Uint8 b = static_cast<const Uint8*>(frame->pixels)[y * frame->pitch + x * 4 + 2];
                between += b > 20 && b < 235;
            }
        if (samples > 1) EXPECT_GT(between, 20);
        else EXPECT_EQ(between, 0);
    }
}

TEST_F(AppRenderer, AnImageWithASpriteShowsThePictureInsideItsRectangle) {
    // A coin filling the top-left quarter of the logical screen (270 × 480 target pixels).
    UiItem coin;
    coin.hasRect = true;
    coin.rect = UiRect{{270, 1440}, {540, 540}, Color{1, 1, 1, 1}};
    coin.sprite = "coin";
    scene.ui.push_back(coin);
    drawn();
    const Uint32 centre = pixel(135, 240), corner = pixel(3, 123);
    EXPECT_GT(red(centre), 200) << "gold in the middle";
    EXPECT_LT(blue(centre), 150);
    EXPECT_GT(blue(corner), 230) << "the sky shows at the rectangle's corner";
    EXPECT_LT(red(corner), 30);

    scene.ui[0].sprite = "no such picture";
    drawn();
    EXPECT_GT(red(pixel(3, 123)), 230) << "an unknown picture leaves the plain rectangle";
}

// The glow is drawn as the pieces round its clear middle: every piece shows, the middle is untouched.
TEST_F(AppRenderer, ARedPulseGlowsAtTheEdgesAndLeavesTheMiddleClear) {
    const std::pair<int, int> edges[] = {{1, 480},   {20, 20},  {270, 20},  {520, 20}, {20, 480},
                                         {520, 480}, {20, 940}, {270, 940}, {520, 940}};
    const std::pair<int, int> middle[] = {{270, 480}, {120, 120}, {420, 840}, {100, 480}, {270, 110}};
    drawn();
    std::vector<Uint32> edgeBefore, middleBefore;
    for (auto [x, y] : edges) edgeBefore.push_back(pixel(x, y));
    for (auto [x, y] : middle) middleBefore.push_back(pixel(x, y));
    addEdgeGlow(Color{1, 0, 0, 1}, scene);
    drawn();
    for (size_t i = 0; i < std::size(edges); ++i)
        EXPECT_GT(red(pixel(edges[i].first, edges[i].second)) - red(edgeBefore[i]), 60)
            << "red at the edge, " << edges[i].first << "," << edges[i].second;
    for (size_t i = 0; i < std::size(middle); ++i)
        EXPECT_EQ(pixel(middle[i].first, middle[i].second), middleBefore[i])
            << "the middle keeps its own colour, " << middle[i].first << "," << middle[i].second;
}

// Panels with captions take one draw for the panels and one for the captions; a panel laid over a
// caption is still drawn over it.
TEST_F(AppRenderer, PanelsAndCaptionsShareDrawsWhereTheirOrderCannotShow) {
    if (!renderer->text().available()) GTEST_SKIP() << "no font";
    scene.hasCamera = false;
    for (float y : {1600.0f, 1200.0f, 800.0f}) {
        UiItem button;
        button.hasRect = button.hasText = true;
        button.rect = UiRect{{540, y}, {800, 200}, Color{0.2f, 0.2f, 0.2f, 1}};
        button.text = UiText{{540, y}, {800, 200}, "MMMM", 100, Color::white()};
        scene.ui.push_back(button);
    }
    drawn();
    EXPECT_EQ(renderer->lastDrawCalls(), 3) << "the sky, the panels, the captions";
    // Along the first caption's middle line.
    auto brightest = [&] {
        int most = 0;
        for (int x = 200; x < 340; ++x) most = std::max(most, green(pixel(x, 160)));
        return most;
    };
    EXPECT_GT(brightest(), 200) << "the caption over its panel";

    UiItem cover;
    cover.hasRect = true;
    cover.rect = UiRect{{540, 1600}, {300, 300}, Color{1, 0, 0, 1}};
    scene.ui.push_back(cover);
    drawn();
    EXPECT_EQ(renderer->lastDrawCalls(), 4) << "the covering panel after the captions";
    EXPECT_LT(brightest(), 30) << "the red panel over the caption it covers";
    EXPECT_GT(red(pixel(270, 160)), 230);
}

TEST_F(AppRenderer, AFlyingCoinPassesUnderTheWorldsLabelsAndOtherUiCoversThem) {
    if (!renderer->text().available()) GTEST_SKIP() << "no font";
    auto labelPixels = [&](bool underWorldLabels) {
        scene.labels = {{{0, 0, 4}, "MMMM", 0.4f, Color{1, 1, 1, 1}}};
        UiItem coin;
        coin.hasRect = true;
        coin.rect = UiRect{{540, 960}, {600, 300}, Color{1, 0, 0, 1}};
        coin.underWorldLabels = underWorldLabels;
        scene.ui = {coin};
        drawn();
        int shown = 0;
        for (int y = 470; y <= 490; ++y)
            for (int x = 230; x <= 310; ++x) shown += green(pixel(x, y)) > 100;
        return shown;
    };
    EXPECT_GT(labelPixels(true), 0) << "the label stays readable over the coin";
    EXPECT_EQ(labelPixels(false), 0) << "a panel covers the label";
}

// A line queued first must not change when a later one in the same draw adds glyphs to the same
// atlas (which then grows): the first frame, with every glyph new, looks as the next one does.
TEST_F(AppRenderer, TextStaysWholeWhenALaterLineGrowsItsGlyphAtlas) {
    if (!renderer->text().available()) GTEST_SKIP() << "no font";
    const std::string many = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const struct {
        const char* path;
        bool world;
        SDL_Rect first;   // where "+60" shows
    } cases[] = {{"world labels", true, {200, 320, 140, 70}}, {"screen text", false, {210, 225, 120, 70}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        renderer = std::make_unique<Renderer>(*target, log);   // every glyph new again
        scene.labels.clear();
        scene.ui.clear();
        if (c.world) {
            scene.labels = {{{0, 0.6f, 4}, "+60", 0.3f, Color{1, 1, 1, 1}},
                            {{0, -0.4f, 4}, many, 0.3f, Color{1, 1, 1, 1}}};
        } else {
            for (auto [y, text] : {std::pair{1400.0f, std::string("+60")}, std::pair{600.0f, many}}) {
                UiItem line;
                line.hasText = true;
                line.text = UiText{{540, y}, {1080, 200}, text, 100, Color{1, 1, 1, 1}};
                scene.ui.push_back(line);
            }
        }
        auto region = [&] {
            std::vector<Uint32> p;
            for (int y = c.first.y; y < c.first.y + c.first.h; ++y)
                for (int x = c.first.x; x < c.first.x + c.first.w; ++x) p.push_back(pixel(x, y));
            return p;
        };
        drawn();
        const std::vector<Uint32> cold = region();
        drawn();
        const std::vector<Uint32> warm = region();
        int differ = 0, lit = 0;
        for (size_t i = 0; i < cold.size(); ++i) {
            differ += std::abs(red(cold[i]) - red(warm[i])) > 8 || std::abs(blue(cold[i]) - blue(warm[i])) > 8;
            lit += red(warm[i]) > 200;
        }
        EXPECT_GT(lit, 100) << "the line shows where it is looked for";
        EXPECT_EQ(differ, 0);
    }
}

// Plain panels and pills are drawn with rounded corners; one covering the screen stays square.
TEST_F(AppRenderer, PlainPanelsHaveRoundedCornersAndFullScreenOnesStaySquare) {
    UiItem panel;
    panel.hasRect = true;
    panel.rect = UiRect{{540, 960}, {600, 80}, Color{1, 0, 0, 1}};   // 300 × 40 target pixels from (120, 460)
    scene.ui = {panel};
    drawn();
    EXPECT_GT(red(pixel(270, 480)), 230) << "the middle is filled";
    EXPECT_GT(red(pixel(122, 480)), 230) << "so is the middle of each end";
    EXPECT_GT(red(pixel(270, 461)), 230) << "and the straight top edge";
    for (auto [x, y] : {std::pair{121, 461}, std::pair{418, 498}})
        EXPECT_LT(red(pixel(x, y)), 80) << "the sky shows at the corner by " << x << ", " << y;

    scene.ui[0].rect = UiRect{{540, 960}, {1080, 1920}, Color{1, 0, 0, 1}};
    drawn();
    EXPECT_GT(red(pixel(0, 0)), 230) << "a backdrop fills the screen's corners";
    EXPECT_GT(red(pixel(539, 959)), 230);
}

TEST_F(AppRenderer, SkyCutOffWhereTheLandFillsTheViewLooksTheSame) {
    // A broad land with a post standing up into the sky, seen from above as a runner's camera sees it.
    scene.camera = CameraView{{0, 4, 0}, Quaternion::euler(18, 0, 0), 60};
    const Color land{0.3f, 0.6f, 0.2f, 1};
    scene.scenery = {{PrimitiveShape::Box, {180, 0.3f, 300}, Pose{{0, -0.15f, 150}, Quaternion::identity()}, land},
                     {PrimitiveShape::Box, {1, 8, 1}, Pose{{2, 2, 12}, Quaternion::identity()}, Color{1, 0, 0, 1}}};
    const CoverQuad top{Vector3{-90, 0, 0}, Vector3{-90, 0, 300}, Vector3{90, 0, 300}, Vector3{90, 0, 0}};
    auto capture = [&]() {
        drawn();
        SDL_Surface* s = target->capture();
        const auto* p = static_cast<const Uint8*>(s->pixels);
        return std::vector<Uint8>(p, p + s->h * s->pitch);
    };
    const std::vector<Uint8> whole = capture();
    scene.coveredBelow = top;
    EXPECT_EQ(capture(), whole);
    const int rows = skyRows(Projector(scene.camera, 540, 960), top);
    EXPECT_LT(rows, 960 / 2) << "most of the screen is land";
    // Without the land, the rows below the bound keep the cleared colour: the sky was cut off there.
    scene.scenery.erase(scene.scenery.begin());
    capture();
    EXPECT_EQ(pixel(270, 900), 0xff0000ffu) << "no sky below the bound";
    EXPECT_NE(pixel(270, rows / 2), 0xff0000ffu) << "the sky above it";
}
