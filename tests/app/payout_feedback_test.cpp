// What the player sees of a gate's change and of the finish's payout: a small level of the
// shipped prefabs played by the autoplay, each frame read and drawn-over as the front end does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/Autoplay.h"
#include "app/BraidInFrame.h"
#include "app/CurtainFade.h"
#include "app/FinishPayout.h"
#include "app/GateChangeFeedback.h"
#include "app/SceneReader.h"
#include "app/TubeReader.h"
#include "app/render/Projection.h"
#include "finish/FinishController.h"
#include "finish/FinishHand.h"
#include "platform/render/Renderers.h"
#include "platform/springbone/SpringBone.h"
#include "player/PlayerController.h"
#include "run/RunFixture.h"

namespace velmora::test {
namespace {

using Scripts::Finish::FinishController;

// A +20 / -10 length pair (good gate on the left, where the autoplay steers), then the finish.
constexpr const char* LEVEL = R"({"objects": [
  {"id": "stage", "prefab": "LevelStage"},
  {"id": "hero", "prefab": "Character", "overrides": {"shop/canvas": {"components": {"ShopUIController":
      {"fields": {"_cameraController": "end/finish/shopCams"}}}}}},
  {"id": "pair", "prefab": "LengthGates", "position": [0, 0, 20], "overrides": {"pair": {"components":
      {"LengthGatesBig": {"fields": {"lengthToGet": 20, "lengthToLose": 10, "_isBadLeft": false}}}}}},
  {"id": "end", "prefab": "FinishArea", "position": [0, 0, 40], "overrides": {"finish/controller": {"components":
      {"FinishController": {"fields": {"_shopCanvas": "hero/shop/canvas", "_shop": "hero/shop/canvas"}}}}}}]})";

constexpr int WIDTH = 540, HEIGHT = 960;

// A frame as the front end draws it, with the three hooks played over it.
struct Looks {
    explicit Looks(Runtime& runtime) : rt(runtime), autoplay(rt), gates(rt), payout(rt), curtain(rt) {}
    Runtime& rt;
    app::Autoplay autoplay;
    app::GateChangeFeedback gates;
    app::FinishPayout payout;
    app::CurtainFade curtain;
    app::FrameScene frame;

    void afterTick() {
        autoplay.afterTick();
        gates.afterTick();
        payout.afterTick();
        curtain.afterTick();
    }
    app::FrameScene& read() {
        app::readFrame(rt, frame);
        gates.addOverlay(frame);
        payout.addOverlay(frame);
        curtain.addOverlay(frame);
        return frame;
    }
};

class PayoutFeedbackTest : public RunTest {
protected:
    PayoutFeedbackTest() {
        content = [](Assets& a) { a.addSceneText("Level 1", LEVEL); };
        prepare = [](Runtime& rt) {
            rt.store().setString("BriskenSaves", R"({"levelIndex":0,"isTutorialNeeded":false,"coins":0})");
            rt.store().save();
        };
    }
    // Steps with the hooks until `done` holds; false when it did not within `limit` frames.
    bool stepUntil(Looks& looks, const std::function<bool()>& done, int limit = 60 * 60) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            game().step();
            looks.afterTick();
        }
        return done();
    }
};

const app::WorldLabel* labelWith(const app::FrameScene& f, const std::string& text) {
    for (const app::WorldLabel& l : f.labels)
        if (l.text == text) return &l;
    return nullptr;
}

int uiTexts(const app::FrameScene& f, const std::string& text) {
    return static_cast<int>(std::count_if(f.ui.begin(), f.ui.end(),
                                          [&](const app::UiItem& i) { return i.hasText && i.text.text == text; }));
}

// On-screen pixels: the braid's drawn length along its tube, and the character's height from
// its feet to the top of its highest part (the braid excluded).
struct OnScreen {
    float braid = 0, character = 0;
};

OnScreen measure(Runtime& rt, app::FrameScene& f) {
    OnScreen m;
    const app::Projector view(f.camera, WIDTH, HEIGHT);
    auto point = [&](Vector3 w) {
        Vector2 s;
        view.worldToScreen(w, s);
        return s;
    };
    if (const app::WorldTube* braid = app::braidTube(rt, f))
        for (size_t i = 1; i < braid->points.size(); ++i) {
            const Vector2 a = point(braid->points[i - 1]), b = point(braid->points[i]);
            m.braid += std::hypot(b.x - a.x, b.y - a.y);
        }
    auto player = rt.findObjectOfType<PlayerController>();
    float top = 1e9f, bottom = -1e9f;
    player->gameObject().visit(false, [&](const GameObject& o) {
        auto r = o.getComponent<MeshRenderer>();
        auto filter = o.getComponent<MeshFilter>();
        if (!r || !r->enabled() || !filter || r->onTube) return true;
        const Vector3 half = Vector3::scale(filter->size, o.transform().lossyScale()) * 0.5f;
        const float y = point(o.transform().position() + Vector3{0, std::fabs(half.y), 0}).y;
        top = std::min(top, y);
        bottom = std::max(bottom, point(o.transform().position() - Vector3{0, std::fabs(half.y), 0}).y);
        return true;
    });
    m.character = bottom - top;
    return m;
}

}  // namespace

// The text rises from the braid the frame the gate's amount arrives and is gone after its life;
// the braid glows for its first half second; and half a second after the gate the braid's drawn
// length has grown clearly against the character's height, though the camera pulls back.
TEST_F(PayoutFeedbackTest, AGateShowsItsChangeOnTheBraidWithinHalfASecond) {
    Game& g = launch();
    ASSERT_EQ(g.scene(), "Level 1");
    Looks looks(*g.rt);
    auto player = g.rt->findObjectOfType<PlayerController>();
    auto logged = [&] { return g.rt->log().contains("length add 20"); };
    OnScreen before;
    for (int i = 0; i < 60 * 30 && !logged(); ++i) {
        before = measure(*g.rt, looks.read());
        g.step();
        looks.afterTick();
    }
    ASSERT_TRUE(logged()) << "the autoplay steered the braid through the good gate";
    const app::FrameScene& at = looks.read();
    const app::WorldLabel* text = labelWith(at, "+20 LENGTH");
    ASSERT_NE(text, nullptr) << "shown the frame the gate was passed";
    const float firstY = text->position.y;
    const Color braidColor = app::braidTube(*g.rt, looks.frame)->color;

    g.step(30);
    looks.afterTick();
    app::FrameScene& half = looks.read();
    text = labelWith(half, "+20 LENGTH");
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->position.y, firstY + 0.5f) << "it rises";
    const OnScreen after = measure(*g.rt, half);
    const float ratioBefore = before.braid / before.character, ratioAfter = after.braid / after.character;
    std::printf(
        "braid/character on screen at %dx%d: %.3f before the +20 gate, %.3f half a second after "
        "(braid %.0f -> %.0f px, character %.0f -> %.0f px)\n",
        WIDTH, HEIGHT, ratioBefore, ratioAfter, before.braid, after.braid, before.character, after.character);
    EXPECT_GT(ratioAfter, ratioBefore * 1.1f) << "a player sees the braid grow";
    EXPECT_GT(player->persentLength(), 10) << "the game's own length is on its way to 20";

    g.step(static_cast<int>(app::GateChangeFeedback::RISE_SECONDS * 60));
    looks.afterTick();
    const app::FrameScene& later = looks.read();
    EXPECT_EQ(labelWith(later, "+20 LENGTH"), nullptr) << "gone after its life";
    EXPECT_NE(app::braidTube(*g.rt, looks.frame)->color, braidColor) << "the glow has faded";
}

TEST(GateChangeText, SignAndDimension) {
    EXPECT_EQ(app::GateChangeFeedback::changeText(20, true), "+20 LENGTH");
    EXPECT_EQ(app::GateChangeFeedback::changeText(-10, false), "\u221210 WIDTH");
    EXPECT_EQ(app::GateChangeFeedback::changeText(0, true), "+0 LENGTH");
}

// The rise sways only in the drawing: the spring bones keep the finish's gravity and the braid's
// end its height, so the reward is the one the end reached; the mark reached is lit; each chunk
// bursts into coins and the readout shows what is paid; the curtain fades; the shop shows no hands.
TEST_F(PayoutFeedbackTest, TheFinishSwaysLightsTheMarkBurstsCoinsAndFadesToAShopWithoutHands) {
    Game& g = launch();
    ASSERT_EQ(g.scene(), "Level 1");
    Looks looks(*g.rt);
    auto finish = g.rt->findObjectOfType<FinishController>();
    ASSERT_TRUE(stepUntil(looks, [&] { return bool(finish->braidEnd()); }));
    auto braid = g.rt->findObjectOfType<SpringBone>();
    auto end = finish->braidEnd();

    float widestSway = 0;
    while (finish->reachedMark() < 0) {
        const Vector3 endBefore = end->position();
        looks.read();
        EXPECT_EQ(braid->gravityDir, (Vector3{0, 100, 0}));
        EXPECT_EQ(end->position(), endBefore) << "drawing moves nothing";
        if (const app::WorldTube* tube = app::braidTube(*g.rt, looks.frame)) {
            std::vector<Vector3> bones;
            auto mesh = g.rt->findObjectOfType<PlayerController>()->hairMesh();
            ASSERT_TRUE(app::chainPoints(*mesh, bones));
            widestSway = std::max(widestSway, Vector3::distance(tube->points.back(), bones.back()));
        }
        const float endY = end->position().y;
        g.step();
        looks.afterTick();
        if (finish->reachedMark() >= 0) {
            EXPECT_EQ(finish->reachedMark(), finish->rewardIndex(endY)) << "the mark the end itself reached";
        }
    }
    EXPECT_GT(widestSway, 0.5f) << "the braid is drawn swaying as it rises";

    const int index = finish->reachedMark();
    const Transform& mark = *finish->finishParts()[static_cast<size_t>(index)];
    const auto split = FinishController::splitReward(finish->chosenReward());
    const std::string readout = "+" + std::to_string(split.chunkSize * split.chunks);
    g.step(split.chunks);
    looks.afterTick();
    const app::FrameScene& paying = looks.read();
    EXPECT_EQ(uiTexts(paying, readout), 1) << "the readout of the reward";
    EXPECT_GE(uiTexts(paying, "\u25CF"), 2 * app::FinishPayout::BURST_COINS) << "chunks burst into coins";
    const bool lit = std::any_of(paying.primitives.begin(), paying.primitives.end(), [&](const app::WorldPrimitive& p) {
        return p.pose.position == mark.position() && p.color.a < 1;
    });
    EXPECT_TRUE(lit) << "the mark reached glows";

    // The win menu's tint lies under the ladder's labels, its own caption over them.
    auto winMenu = [&] { return g.shown("WinMenu") && g.find("WinMenu")->activeInHierarchy(); };
    ASSERT_TRUE(stepUntil(looks, winMenu, 240));
    const app::FrameScene& won = looks.read();
    int tints = 0;
    for (const app::UiItem& item : won.ui) {
        if (item.name == "WinMenu") tints += item.underWorldLabels;
        if (item.hasText && item.text.text == "LEVEL COMPLETE!") {
            EXPECT_FALSE(item.underWorldLabels);
        }
    }
    EXPECT_EQ(tints, 1);

    auto curtainUp = [&] { return looks.curtain.cover() > 0; };
    ASSERT_TRUE(stepUntil(looks, curtainUp, 120));
    EXPECT_LT(looks.curtain.cover(), 1) << "a fade, not a black frame at once";
    g.step(static_cast<int>(app::CurtainFade::FADE_IN_SECONDS * 60) + 1);
    looks.afterTick();
    EXPECT_EQ(looks.curtain.cover(), 1) << "covered before the camera cuts to the shop";
    ASSERT_TRUE(stepUntil(looks, [&] { return finish->shopCanvas()->activeInHierarchy(); }, 120));
    EXPECT_GT(looks.curtain.cover(), 0) << "the shop fades in";
    g.step(static_cast<int>(app::CurtainFade::FADE_OUT_SECONDS * 60) + 1);
    looks.afterTick();
    EXPECT_EQ(looks.curtain.cover(), 0);

    const app::FrameScene& shop = looks.read();
    EXPECT_EQ(uiTexts(shop, readout), 0);
    for (auto& hand : g.rt->findObjectsOfType<FinishHand>())
        hand->gameObject().visit(false, [&](const GameObject& o) {
            for (const app::WorldPrimitive& p : shop.primitives)
                EXPECT_NE(p.pose.position, o.transform().position()) << o.name() << " in the shop's view";
            return true;
        });
}

}  // namespace velmora::test

namespace velmora::test {
namespace {

// Level 2's upgrade screen with coins to spend: buying LENGTH or VOLUME shows on the braid the
// player looks at within half a second, as a gate's change does: its text and its glow.
class UpgradeLooksTest : public RunTest {
protected:
    UpgradeLooksTest() {
        prepare = [](Runtime& rt) {
            rt.store().setString("BriskenSaves", R"({"levelIndex":1,"isTutorialNeeded":false,"coins":500})");
            rt.store().setInt("lenght", 1);
            rt.store().save();
        };
    }
};

TEST_F(UpgradeLooksTest, BuyingAnUpgradeShowsOnTheBraidWithinHalfASecond) {
    Game& g = launch();
    Looks looks(*g.rt);
    g.step(30);
    looks.afterTick();
    EXPECT_EQ(labelWith(looks.read(), "+10 LENGTH"), nullptr) << "the level bought before shows nothing";
    const struct {
        const char* button;
        const char* text;
    } buys[] = {{"Length Buy Button", "+10 LENGTH"}, {"Volume Buy Button", "+10 WIDTH"}};
    for (const auto& buy : buys) {
        SCOPED_TRACE(buy.button);
        const OnScreen before = measure(*g.rt, looks.read());
        const Color plain = app::braidTube(*g.rt, looks.frame)->color;
        const int coins = g.manager()->getCoins();
        GameObject* button = g.find(buy.button);
        ASSERT_TRUE(button);
        g.tap(button->getComponent<RectTransform>()->screenRect().center());
        looks.afterTick();
        ASSERT_LT(g.manager()->getCoins(), coins) << "bought";
        g.step(20);
        looks.afterTick();
        app::FrameScene& soon = looks.read();
        EXPECT_NE(labelWith(soon, buy.text), nullptr);
        EXPECT_NE(app::braidTube(*g.rt, soon)->color, plain) << "the braid glows";
        const OnScreen after = measure(*g.rt, soon);
        std::printf("%s: braid/character on screen %.3f -> %.3f a third of a second later\n", buy.button,
                    before.braid / before.character, after.braid / after.character);
    }
}

}  // namespace
}  // namespace velmora::test
