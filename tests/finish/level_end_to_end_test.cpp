#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "app/Autoplay.h"
#include "finish/FinishFixture.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/render/Screen.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/RectTransform.h"
#include "shop/Decoration.h"
#include "shop/DecorationController.h"
#include "shop/ShopUIController.h"

using namespace velmora;
using namespace velmora::test;
using velmora::Scripts::DecorationSystem::ShopUIController;

namespace {

// What the designer ships as rewards: each is a whole number of chunks, so it is paid in full.
const std::vector<int> LADDER_REWARDS = {20, 40, 60, 80, 120, 200};

class LevelEndToEndTest : public FinishShopTest {
protected:
    void tapAt(float x, float y) {
        InputService& input = game().rt->service<InputService>();
        input.pointerDown({x, y});
        game().step();
        input.pointerUp({x, y});
        game().step();
    }
    std::string label(const std::string& name) { return game().find(name)->getComponent<Text>()->text; }
    // Frames stepped until `done` holds, at most `limit`; -1 when it never did.
    int stepUntil(const std::function<bool()>& done, int limit, app::Autoplay* player = nullptr) {
        for (int i = 1; i <= limit; ++i) {
            game().step();
            if (player) player->afterTick();
            if (done()) return i;
        }
        return -1;
    }
};

}  // namespace

// The shipped first level played like a player would: the upgrade screen's play button, the run
// with its pickups, the hands, the rise and the reward, the shop (a free decoration worn), the
// next level with the decoration still on and the upgrade screen offering its purchases.
TEST_F(LevelEndToEndTest, ShippedLevelPlaysFromTheUpgradeScreenThroughTheShopToTheNextLevel) {
    Game& g = launch();
    ASSERT_EQ(g.scene(), "Level 1");
    EXPECT_TRUE(active("Upgrade Screen"));
    EXPECT_FALSE(active("Length Buy Button")) << "no upgrades on the first play";
    EXPECT_EQ(label("Length Level"), "Level 0");

    // The autoplay driver presses the play button where it is and then steers.
    auto player = std::make_unique<app::Autoplay>(*g.rt);
    ASSERT_GT(stepUntil([&] { return !active("Upgrade Screen"); }, 200, player.get()), 0) << "play pressed";
    EXPECT_TRUE(active("Joystick")) << "play shows the joystick";
    int coinsAtStarter = -1;
    const int framesToShop = stepUntil(
        [&] {
            if (coinsAtStarter < 0 && g.rt->log().contains("Player enter trigger: Finish Starter"))
                coinsAtStarter = coins();
            return active("Shop Canvas");
        },
        90 * 60, player.get());
    ASSERT_GT(framesToShop, 0) << "the run reaches the shop";
    player.reset();
    g.rt->service<InputService>().pointerUp({540, 420});
    EXPECT_EQ(g.rt->log().count(LogLevel::Info, "Player enter trigger: Finish Hand"), 10);
    EXPECT_GT(coinsAtStarter, 0) << "pickups paid on the way";
    const int reward = coins() - coinsAtStarter;
    EXPECT_NE(std::ranges::find(LADDER_REWARDS, reward), LADDER_REWARDS.end()) << reward;
    g.step(60);
    EXPECT_EQ(label("CoinsText"), std::to_string(coins())) << "the HUD shows pickups and reward";
    EXPECT_NE(storeFile()->getString("BriskenSaves").find("\"coins\":" + std::to_string(coins())), std::string::npos);
    EXPECT_EQ(label("Barrettes Count"), "0/3");
    EXPECT_EQ(label("Elastic Bands Count"), "0/4");
    EXPECT_EQ(label("Hair Rings Count"), "0/5");

    // Elastic bands, then the free first one: worn at once and stored.
    tapAt(540, 560);
    ASSERT_TRUE(active("Elastic Bands"));
    const Vector3 free = g.find("Elastic 1 Button")->transform().position();
    tapAt(free.x, free.y);
    EXPECT_TRUE(active("ELASTIC_1"));
    EXPECT_EQ(g.rt->store().getString("ELASTIC_1"), "ELASTIC_1");
    std::ifstream journal(dataDir() / ANALYTICS_FILE_NAME);
    int purchases = 0;
    for (std::string line; std::getline(journal, line);) {
        const Json event = Json::parse(line);
        if (event["event"] != "resource") continue;
        ++purchases;
        EXPECT_EQ(event["flow"], "Sink");
        EXPECT_EQ(event["currency"], "Cristal");
        EXPECT_EQ(event["amount"], 0);
        EXPECT_EQ(event["itemType"], "Buy decoration ELASTIC_1");
        EXPECT_EQ(event["itemId"], "Buy");
    }
    EXPECT_EQ(purchases, 1) << "the purchase is in analytics.jsonl";
    tapAt(540, 200);
    EXPECT_EQ(label("Elastic Bands Count"), "1/4");
    tapAt(540, 260);   // next level
    ASSERT_GT(stepUntil([&] { return g.scene() == "Level 2"; }, 10), 0);
    g.step(2);
    EXPECT_TRUE(active("ELASTIC_1")) << "the worn decoration is on from the level's start";
    EXPECT_TRUE(active("Length Buy Button")) << "upgrades are offered once the first play is over";
    EXPECT_EQ(g.rt->log().count(LogLevel::Error), 0);
}

namespace {

// Distance from `p` to the segment from `a` to `b`.
float distanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = b - a;
    const float t = std::clamp(Vector3::dot(p - a, ab) / std::max(ab.sqrLength(), 1e-6f), 0.0f, 1.0f);
    return Vector3::distance(p, a + ab * t);
}

}  // namespace

// In the shop of the shipped level each category's camera shows every decoration of the place it
// counts, worn: on screen above the category's panel, not hidden behind the head, and a flat piece
// seen from its broad side. Blending there from the overview never takes the camera through the
// character or its braid.
TEST_F(LevelEndToEndTest, ShopCamerasShowTheWornDecorationsOfEachCategory) {
    struct Category {
        const char* panel;
        void (ShopUIController::*open)();
        DecorationPlace place;
    };
    const Category categories[] = {
        {"Barrettes", &ShopUIController::setBarrete, DecorationPlace::BRAID_PLACE},
        {"Elastic Bands", &ShopUIController::setElasticBand, DecorationPlace::RUBBER_BAND_PLACE},
        {"Hair Rings", &ShopUIController::setHair, DecorationPlace::HEAD_PLACE},
    };
    constexpr float HEAD_RADIUS = 0.33f;
    constexpr float CHARACTER_COLUMN = 0.6f;   // round the character's upright axis, braid included
    Game& g = launch();
    auto player = std::make_unique<app::Autoplay>(*g.rt);
    ASSERT_GT(stepUntil([&] { return active("Shop Canvas"); }, 90 * 60, player.get()), 0);
    player.reset();
    auto shop = component<ShopUIController>("Shop Canvas");
    auto decorations = g.rt->findObjectOfType<DecorationController>();
    ASSERT_TRUE(shop && decorations);
    const Vector3 feet = g.find("Player")->transform().position();
    const Vector3 head = g.find("Head")->transform().position();
    for (const Category& c : categories) {
        SCOPED_TRACE(c.panel);
        shop->setGeneral();
        g.step(90);
        ((*shop).*c.open)();
        for (int frame = 0; frame < 90; ++frame) {
            g.step();
            const Vector3 eye = Camera::main(*g.rt)->transform().position() - feet;
            ASSERT_GT(std::hypot(eye.x, eye.z), CHARACTER_COLUMN) << "frame " << frame << " of the blend";
        }
        const Ref<Camera> cam = Camera::main(*g.rt);
        const float panelTop = g.find(c.panel)->getComponent<RectTransform>()->screenRect().max.y;
        for (Transform* worn : g.find("Decorations")->transform().children()) {
            auto d = worn->gameObject().getComponent<Decoration>();
            if (!d || d->getPlace() != c.place) continue;
            decorations->changeDecoration(d->getType(), c.place);
            g.step();
            const std::string kind = velmoraEnumNames(d->getType())[static_cast<int>(d->getType())];
            for (Transform* t : g.find("Decorations")->transform().children()) {
                GameObject& piece = t->gameObject();
                if (!piece.activeInHierarchy() || piece.name().rfind(kind, 0) != 0) continue;
                SCOPED_TRACE(piece.name());
                const Vector3 at = t->position();
                const Vector3 screen = cam->worldToScreenPoint(at);
                EXPECT_GT(screen.z, 0);
                EXPECT_GT(screen.x, 0);
                EXPECT_LT(screen.x, DEFAULT_SCREEN_WIDTH);
                EXPECT_GT(screen.y, panelTop) << "behind the panel";
                EXPECT_LT(screen.y, DEFAULT_SCREEN_HEIGHT);
                if (Vector3::distance(at, head) > HEAD_RADIUS) {
                    EXPECT_GT(distanceToSegment(head, cam->transform().position(), at), 0.25f) << "behind the head";
                }
                auto filter = piece.getComponent<MeshFilter>();
                if (!filter || filter->shape != MeshShape::Box) continue;
                Vector3 thin = Vector3::forward();
                float extents[3] = {filter->size.x, filter->size.y, filter->size.z};
                std::sort(extents, extents + 3);
                if (extents[0] > 0.6f * extents[1]) continue;   // a block, not a flat piece
                if (filter->size.x == extents[0]) thin = Vector3::right();
                if (filter->size.y == extents[0]) thin = Vector3::up();
                const Vector3 view = (at - cam->transform().position()).normalized();
                EXPECT_GT(std::abs(Vector3::dot(t->rotation() * thin, view)), 0.5f) << "seen edge on";
            }
        }
    }
}

// While the braid rises in the shipped level every mark's reward reads on screen, clear of the
// HUD's level panel and coin counter that stay over the picture.
TEST_F(LevelEndToEndTest, LadderRewardsReadClearOfTheHudDuringTheRise) {
    constexpr float LABEL_HALF_WIDTH = 80;    // "+200" at the shipped size, in screen units
    constexpr float LABEL_HALF_HEIGHT = 30;
    Game& g = launch();
    auto player = std::make_unique<app::Autoplay>(*g.rt);
    ASSERT_GT(
        stepUntil([&] { return g.rt->log().contains("Player enter trigger: Finish Starter"); }, 90 * 60, player.get()),
        0);
    player.reset();
    g.step(120);   // the camera is on the braid end; the reward is being chosen
    std::vector<ScreenRect> hud;
    for (const char* name : {"LevelPanel", "Coins"})
        hud.push_back(g.find(name)->getComponent<RectTransform>()->screenRect());
    const Ref<Camera> cam = Camera::main(*g.rt);
    for (Transform* mark : g.find("Height Marks")->transform().children()) {
        if (mark->childCount() == 0) continue;   // the pole
        Transform& reward = mark->child(0);
        SCOPED_TRACE(reward.gameObject().getComponent<TextMesh>()->text);
        const Vector3 at = cam->worldToScreenPoint(reward.position());
        EXPECT_GT(at.z, 0);
        EXPECT_GT(at.x - LABEL_HALF_WIDTH, 0);
        EXPECT_LT(at.x + LABEL_HALF_WIDTH, DEFAULT_SCREEN_WIDTH);
        EXPECT_GT(at.y - LABEL_HALF_HEIGHT, 0);
        EXPECT_LT(at.y + LABEL_HALF_HEIGHT, DEFAULT_SCREEN_HEIGHT);
        for (const ScreenRect& r : hud) {
            const bool apart = at.x + LABEL_HALF_WIDTH < r.min.x || at.x - LABEL_HALF_WIDTH > r.max.x ||
                               at.y + LABEL_HALF_HEIGHT < r.min.y || at.y - LABEL_HALF_HEIGHT > r.max.y;
            EXPECT_TRUE(apart) << "under the HUD at (" << at.x << ", " << at.y << ")";
        }
    }
}
