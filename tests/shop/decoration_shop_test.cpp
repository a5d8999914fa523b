/*
 * Builds a small level with a decoration shop from one table, launches it, and presses the shop's
 * buttons through the game's own controllers. The table feeds the scene's buttons, panels and
 * decorations as well as the press helper, so a kind's name links its button, its object and its
 * store keys. Each test opens the shop, sets a balance or starts with owned decorations, presses,
 * and then compares the log lines, coins, purchase events, stored keys and visible objects. Two
 * tests go further, to a relaunch and to a store whose writes fail, to see what really reached the
 * file.
 */
#include <gtest/gtest.h>

#include "finish/FinishFixture.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/services/Joystick.h"
#include "platform/ui/Elements.h"
#include "shop/DecorationButton.h"
#include "shop/DecorationController.h"
#include "shop/ShopUIController.h"

using namespace velmora;
using namespace velmora::test;
using velmora::Scripts::DecorationSystem::DecorationButton;
using velmora::Scripts::DecorationSystem::ShopUIController;

namespace {

// One row yields a button with its price, lock and crystal icon, and a decoration object on the
// character.
struct Deco {
    // Also the decoration's object name and its store key; with "Use" in front it is the key that
    // tells whether it is worn.
    const char* kind;
    // Decorations that share a place replace each other when worn.
    const char* place;
    int cost;
    // Both the scene id and the object name of the panel, so it serves as parent when building and
    // as a lookup when pressing.
    const char* panel;
};

// Two barrettes at the braid, two elastics at the rubber band (one free), two rings and the
// stars at the head. The first barrette has a second part.
constexpr Deco DECORATIONS[] = {
    {"BARRETTE_1", "BRAID_PLACE", 100, "barretePanel"},
    {"BARRETTE_2", "BRAID_PLACE", 150, "barretePanel"},
    {"ELASTIC_1", "RUBBER_BAND_PLACE", 0, "elasticPanel"},
    {"ELASTIC_2", "RUBBER_BAND_PLACE", 80, "elasticPanel"},
    {"HAIR_RING_1", "HEAD_PLACE", 60, "ringPanel"},
    {"HAIR_RING_2", "HEAD_PLACE", 70, "ringPanel"},
    {"STARS", "HEAD_PLACE", 300, "ringPanel"},
};

// The shop screen comes first in the file, so it starts before the decoration controller: a
// press must still be handled before the buttons are redrawn.
SceneJson shopLevel(Json ownedFromStart = Json::array()) {
    // ownedFromStart holds scene ids such as "deco-ELASTIC_2", not bare kinds, because it fills a
    // list of references to decoration objects.
    SceneJson s;
    s.camera();
    s.object("sticks", "JoystickCanvas").component("Canvas");
    s.object("joystick", "Joystick", "sticks", {540, 300, 0})
        .component("RectTransform", {{"size", {1080, 600}}})
        .component("Joystick");
    // The ids are gathered before the buttons exist in the scene; the shop screen and the
    // decoration controller both get this same list.
    Json buttons = Json::array();
    for (const Deco& d : DECORATIONS) buttons.push_back(std::string("button-") + d.kind);
    s.object("shopCanvas", "ShopCanvas")
        .component("Canvas")
        .component("ShopUIController", {{"_cameraController", "shopCams"},
                                        {"_decorationController", "decorations"},
                                        {"_generalPanel", "generalPanel"},
                                        {"_buyBarretePanel", "barretePanel"},
                                        {"_buyElasticPanel", "elasticPanel"},
                                        {"_buyHairRingPanel", "ringPanel"},
                                        {"_barreteText", "barreteCount"},
                                        {"_elasticText", "elasticCount"},
                                        {"_hairRingText", "ringCount"},
                                        {"_allButtons", buttons}});
    s.object("generalPanel", "GeneralPanel", "shopCanvas", {}, false);
    for (const char* count : {"barreteCount", "elasticCount", "ringCount"})
        s.object(count, count, "generalPanel").component("RectTransform").component("Text");
    for (const char* panel : {"barretePanel", "elasticPanel", "ringPanel"})
        s.object(panel, panel, "shopCanvas", {}, false);
    for (const Deco& d : DECORATIONS) {
        const std::string k = d.kind;
        s.object("button-" + k, "Button " + k, d.panel)
            .component("RectTransform", {{"size", {200, 200}}})
            .component("Image")
            .component("Button")
            .component("DecorationButton", {{"_type", k},
                                            {"_text", "price-" + k},
                                            {"_awailabilityIcon", "lock-" + k},
                                            {"_cristalIcon", "cristal-" + k}});
        // The placeholder "?" makes sure that a price read by a test, such as "100", was written
        // by the game and not by the scene.
        s.object("price-" + k, "Price " + k, "button-" + k)
            .component("RectTransform")
            .component("Text", {{"text", "?"}});
        s.object("lock-" + k, "Lock " + k, "button-" + k).component("RectTransform").component("Image");
        s.object("cristal-" + k, "Cristal " + k, "button-" + k).component("RectTransform").component("Image");
    }
    // All four start at the same low priority, so the 16 and 17 expected later can only come from
    // the camera controller.
    for (const char* cam : {"generalCam", "rubberCam", "braidCam", "headCam"})
        s.object(cam, cam).component("VirtualCamera", {{"priority", 1}});
    s.object("shopCams", "ShopCameras")
        .component("ShopCameraController", {{"_generalCamera", "generalCam"},
                                            {"_rubberBandCamera", "rubberCam"},
                                            {"_braidCamera", "braidCam"},
                                            {"_headCamera", "headCam"}});
    s.object("character", "Character");
    Json all = Json::array();
    for (const Deco& d : DECORATIONS) {
        const std::string k = d.kind;
        all.push_back("deco-" + k);
        Json fields = {{"_type", k}, {"_place", d.place}, {"_cost", d.cost}};
        if (k == "BARRETTE_1") fields["_additionalParts"] = {"deco-BARRETTE_1-back"};
        // Named by the bare kind and hidden at first, which lets a test ask whether a kind is worn
        // by asking whether its object is active.
        s.object("deco-" + k, k, "character", {}, false).component("Decoration", fields);
    }
    // A sibling of BARRETTE_1 and not its child, so it does not show or hide with it through the
    // hierarchy; the decoration has to switch it.
    s.object("deco-BARRETTE_1-back", "BARRETTE_1 back", "character", {}, false);
    s.object("decorations", "Decorations")
        .component("DecorationController", {{"_allDecoration", all},
                                            {"_awailableDecoration", std::move(ownedFromStart)},
                                            {"_decorationButtons", buttons}});
    return s;
}

class DecorationShopTest : public FinishShopTest {
protected:
    // Launches a new level and goes straight to the shop's general view, without playing the level
    // first. The scene-owned list is empty unless a test passes one.
    Game& openShop(Json ownedFromStart = Json::array()) {
        Game& g = launchLevel(shopLevel(std::move(ownedFromStart)));
        shop()->setGeneral();
        return g;
    }
    // Looked up on every call, so after a relaunch it finds the new level's screen and not the old
    // one.
    Ref<ShopUIController> shop() { return component<ShopUIController>("ShopCanvas"); }
    // Opens the kind's category panel (buttons elsewhere are hidden) and presses its button.
    void press(const std::string& kind) {
        // The kind must be in the table: the search result is used without a check for the end.
        const Deco& d = *std::ranges::find_if(DECORATIONS, [&](const Deco& each) { return kind == each.kind; });
        const std::string panel = d.panel;
        // An open panel is left as it is, so repeated presses within one category do not run the
        // category change again.
        if (!active(panel)) {
            if (panel == "barretePanel") shop()->setBarrete();
            if (panel == "elasticPanel") shop()->setElasticBand();
            if (panel == "ringPanel") shop()->setHair();
        }
        component<DecorationButton>("Button " + kind)->Press();
    }
    bool worn(const std::string& kind) { return active(kind); }
    std::string text(const std::string& name) { return game().find(name)->getComponent<Text>()->text; }
    // The button shows a price (and its icons) rather than "owned".
    bool showsPrice(const std::string& kind) {
        // True only when all three parts show. False may mean that just one is hidden, so tests of
        // an owned button also check the parts one by one.
        return active("Lock " + kind) && active("Cristal " + kind) && active("Price " + kind);
    }
    KeyValueStore& store() { return game().rt->store(); }
    // Takes a mark from logMark() and returns the Info texts added since then, in order; entries
    // of other levels are skipped.
    std::vector<std::string> infoLinesSince(size_t from) {
        std::vector<std::string> out;
        const auto& entries = game().rt->log().entries();
        for (size_t i = from; i < entries.size(); ++i)
            if (entries[i].level == LogLevel::Info) out.push_back(entries[i].text);
        return out;
    }
    // The number of entries so far, which is the index of the next one. Take it after the launch
    // and just before the press, so that setup lines stay out of the comparison.
    size_t logMark() { return game().rt->log().entries().size(); }
    int priorityOf(const std::string& cam) { return component<VirtualCamera>(cam)->priority(); }
};

}  // namespace

// The overview's counts pair barrettes with the braid place, elastic bands with the rubber band
// and hair rings with the head; the elastic panel uses the head camera and the ring panel the
// rubber-band camera.
TEST_F(DecorationShopTest, CategoriesShowTheirPanelCameraAndCounts) {
    // ELASTIC_2 is the only owned decoration, so the elastic count is 1/2: the free ELASTIC_1 is
    // not counted as owned.
    Game& g = openShop({"deco-ELASTIC_2"});
    EXPECT_FALSE(g.manager()->getLevelPanel()->activeSelf()) << "the HUD's level panel is hidden in the shop";
    EXPECT_TRUE(active("GeneralPanel"));
    EXPECT_EQ(text("barreteCount"), "0/2");
    EXPECT_EQ(text("elasticCount"), "1/2");
    EXPECT_EQ(text("ringCount"), "0/3");

    struct Case {
        void (ShopUIController::*open)();
        const char* panel;
        const char* camera;
    };
    // The general view comes last, so its turn also shows that going back closes a category panel.
    for (const Case& c : {Case{&ShopUIController::setBarrete, "barretePanel", "braidCam"},
                          Case{&ShopUIController::setElasticBand, "elasticPanel", "headCam"},
                          Case{&ShopUIController::setHair, "ringPanel", "rubberCam"},
                          Case{&ShopUIController::setGeneral, "GeneralPanel", "generalCam"}}) {
        SCOPED_TRACE(c.panel);
        (shop().get()->*c.open)();
        for (const char* panel : {"GeneralPanel", "barretePanel", "elasticPanel", "ringPanel"})
            EXPECT_EQ(active(panel), std::string(panel) == c.panel) << panel;
        // The chosen camera is expected at 17 and the other three at 16, so each change must also
        // lower the camera chosen before.
        for (const char* cam : {"generalCam", "rubberCam", "braidCam", "headCam"})
            EXPECT_EQ(priorityOf(cam), std::string(cam) == c.camera ? 17 : 16) << cam;
    }
    // The loop ended on the general view, so the barrette panel has to be opened again before its
    // button can be read.
    shop()->setBarrete();
    EXPECT_TRUE(showsPrice("BARRETTE_1"));
    EXPECT_EQ(text("Price BARRETTE_1"), "100");
}

// Too few coins: only the try line; coins equal to the price: bought, worn, stored, one event,
// and the button shows it owned at once.
TEST_F(DecorationShopTest, BuyingWithTooFewThenEnoughCoins) {
    openShop();
    shop()->setHair();
    // One coin short of the ring's price of 60, the nearest balance that must be refused.
    giveCoins(59);
    size_t mark = logMark();
    press("HAIR_RING_1");
    EXPECT_EQ(infoLinesSince(mark), (std::vector<std::string>{"PRESS BUTTON HAIR_RING_1", "TRY BUY 60  have 59",
                                                              "PRESS BUTTON HAIR_RING_1 IS AWAILABLE False"}));
    EXPECT_EQ(coins(), 59);
    EXPECT_FALSE(worn("HAIR_RING_1"));
    EXPECT_FALSE(store().hasKey("HAIR_RING_1"));
    EXPECT_TRUE(purchases().empty());
    EXPECT_TRUE(showsPrice("HAIR_RING_1"));

    // This sets the balance and does not add to it: after the earlier 59, the try line below reads
    // "have 60", not 119.
    giveCoins(60);
    mark = logMark();
    press("HAIR_RING_1");
    const std::vector<std::string> lines = infoLinesSince(mark);
    // Only the first and last lines are pinned; the others are searched for, so further Info lines
    // may come between them.
    EXPECT_EQ(lines.front(), "PRESS BUTTON HAIR_RING_1");
    EXPECT_NE(std::ranges::find(lines, "TRY BUY 60  have 60"), lines.end());
    EXPECT_NE(std::ranges::find(lines, "SUCCESS BUY HAIR_RING_1 (Decoration)"), lines.end());
    EXPECT_NE(std::ranges::find(lines, "CHANGE DECORATION TO HAIR_RING_1"), lines.end());
    // Still False after a successful purchase: the line tells whether the decoration was owned
    // when the button was pressed. The next press gives True.
    EXPECT_EQ(lines.back(), "PRESS BUTTON HAIR_RING_1 IS AWAILABLE False");
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(text("CoinsText"), "0") << "the coin counter shows the new balance at once";
    EXPECT_TRUE(worn("HAIR_RING_1"));
    // Ownership is stored as the kind under its own name, and wearing as a 1 under the "Use" key.
    EXPECT_EQ(store().getString("HAIR_RING_1"), "HAIR_RING_1");
    EXPECT_EQ(store().getInt("UseHAIR_RING_1"), 1);
    // The press itself has already saved; nothing waits for a later frame or for leaving the shop.
    EXPECT_FALSE(store().hasUnsavedChanges());
    ASSERT_EQ(purchases().size(), 1u);
    const ResourceEvent& e = purchases()[0];
    EXPECT_EQ(e.flow, ResourceFlow::Sink);
    EXPECT_EQ(e.currency, "Cristal");
    EXPECT_EQ(e.amount, 60);
    EXPECT_EQ(e.itemType, "Buy decoration HAIR_RING_1");
    EXPECT_EQ(e.itemId, "Buy");
    EXPECT_FALSE(active("Lock HAIR_RING_1")) << "owned at once, not from the next refresh";
    EXPECT_FALSE(active("Cristal HAIR_RING_1"));
    EXPECT_FALSE(active("Price HAIR_RING_1"));

    mark = logMark();
    press("HAIR_RING_1");
    EXPECT_EQ(infoLinesSince(mark),
              (std::vector<std::string>{"PRESS BUTTON HAIR_RING_1", "CHANGE DECORATION TO HAIR_RING_1",
                                        "PRESS BUTTON HAIR_RING_1 IS AWAILABLE True"}))
        << "an owned decoration is worn again, not bought";
    EXPECT_TRUE(worn("HAIR_RING_1"));
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(purchases().size(), 1u);
}

// Wearing takes off what is shown at the same place (and only that); other places keep theirs.
TEST_F(DecorationShopTest, WearingReplacesOnlyTheShownDecorationAtThatPlace) {
    // All three are owned from the scene, so the presses below need no coins and only change what
    // is worn.
    Game& g = openShop({"deco-HAIR_RING_1", "deco-HAIR_RING_2", "deco-BARRETTE_1"});
    press("BARRETTE_1");
    EXPECT_TRUE(worn("BARRETTE_1"));
    EXPECT_TRUE(active("BARRETTE_1 back")) << "additional parts follow the decoration";
    // The first ring must be worn before the second is pressed, or there would be nothing at the
    // head to take off.
    press("HAIR_RING_1");
    press("HAIR_RING_2");
    EXPECT_FALSE(worn("HAIR_RING_1"));
    EXPECT_TRUE(worn("HAIR_RING_2"));
    // The default of -1 tells a stored 0 from a missing key: taking a decoration off writes 0 and
    // does not remove the key.
    EXPECT_EQ(store().getInt("UseHAIR_RING_1", -1), 0);
    EXPECT_EQ(store().getInt("UseHAIR_RING_2"), 1);
    EXPECT_FALSE(store().hasKey("UseSTARS")) << "a hidden decoration at the place is left alone";
    EXPECT_TRUE(worn("BARRETTE_1")) << "the braid place is not touched";
    EXPECT_EQ(store().getInt("UseBARRETTE_1"), 1);

    // Hidden directly, with no press and no controller call, to show that the back part follows
    // the object's own active state.
    g.find("BARRETTE_1")->setActive(false);
    EXPECT_FALSE(active("BARRETTE_1 back"));
    EXPECT_TRUE(purchases().empty()) << "owned from the scene: nothing bought";
}

// A free decoration that is not owned shows as owned and is bought for 0 with an event of 0.
TEST_F(DecorationShopTest, FreeDecorationShowsOwnedAndBuysForNothing) {
    Game& g = openShop();
    // Opened first, so that a hidden price below cannot be the result of a closed panel.
    shop()->setElasticBand();
    EXPECT_FALSE(showsPrice("ELASTIC_1"));
    EXPECT_FALSE(active("Lock ELASTIC_1"));
    // With no coins in hand, a cost of 0 is still covered, and the press takes the buying path
    // with its success line and event.
    press("ELASTIC_1");
    EXPECT_TRUE(worn("ELASTIC_1"));
    EXPECT_EQ(store().getString("ELASTIC_1"), "ELASTIC_1");
    ASSERT_EQ(purchases().size(), 1u);
    EXPECT_EQ(purchases()[0].amount, 0);
    EXPECT_EQ(purchases()[0].itemType, "Buy decoration ELASTIC_1");
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(g.rt->log().count(LogLevel::Info, "SUCCESS BUY ELASTIC_1"), 1);
}

// What was bought and worn comes back after a relaunch, from the level's start on.
TEST_F(DecorationShopTest, RelaunchRestoresOwnedAndWornDecorations) {
    openShop();
    giveCoins(1000);
    press("HAIR_RING_1");
    press("HAIR_RING_2");
    press("BARRETTE_2");
    // The prices add up to 280, which leaves 720 for the relaunch to find.
    EXPECT_EQ(coins(), 1000 - 60 - 70 - 150);

    // Launched with no scene-owned decorations, so all that is owned now comes from the store. The
    // shop is not opened until after the first checks, which shows that the worn items return
    // without it.
    Game& g = launchLevel(shopLevel());
    EXPECT_FALSE(worn("HAIR_RING_1"));
    EXPECT_TRUE(worn("HAIR_RING_2"));
    EXPECT_TRUE(worn("BARRETTE_2"));
    EXPECT_FALSE(worn("BARRETTE_1"));
    EXPECT_EQ(coins(), 720);
    shop()->setGeneral();
    // Only BARRETTE_2 was bought at the braid, and both rings but not the stars at the head.
    EXPECT_EQ(text("barreteCount"), "1/2");
    EXPECT_EQ(text("ringCount"), "2/3");
    EXPECT_EQ(text("elasticCount"), "0/2");
    const size_t mark = logMark();
    press("HAIR_RING_1");
    EXPECT_EQ(infoLinesSince(mark).back(), "PRESS BUTTON HAIR_RING_1 IS AWAILABLE True");
    EXPECT_EQ(coins(), 720) << "owned again: worn without paying";
    EXPECT_TRUE(worn("HAIR_RING_1"));
    EXPECT_FALSE(worn("HAIR_RING_2"));
    EXPECT_EQ(g.rt->log().count(LogLevel::Error), 0);
}

// The coins, the kind and what is worn are one commit: when it fails the file keeps every old
// value, and the staged changes go out with the next save that succeeds.
TEST_F(DecorationShopTest, PurchaseIsOneCommitThatAFailureLeavesWhole) {
    // Owning HAIR_RING_2 gives the purchase something to take off, so the failing commit also has
    // to change an existing "Use" value from 1 to 0.
    Game& g = openShop({"deco-HAIR_RING_2"});
    giveCoins(100);
    // Worn while the store still works: this puts 100 coins and a worn HAIR_RING_2 into the file
    // as the old values to compare with.
    press("HAIR_RING_2");
    // Just one key is named here, yet the coins and both "Use" keys must stay old too, since they
    // belong to the same commit.
    breakStoreWritesOf("HAIR_RING_1");
    press("HAIR_RING_1");
    EXPECT_EQ(coins(), 40) << "the game goes on with the purchase";
    EXPECT_TRUE(worn("HAIR_RING_1"));
    EXPECT_GE(g.rt->log().count(LogLevel::Error, "database or disk is full"), 1);
    {
        // A separate reader of the file, because the game's own balance is already 100 - 60 = 40.
        auto file = storeFile();
        EXPECT_NE(file->getString("BriskenSaves").find("\"coins\":100"), std::string::npos)
            << file->getString("BriskenSaves");
        EXPECT_FALSE(file->hasKey("HAIR_RING_1"));
        EXPECT_FALSE(file->hasKey("UseHAIR_RING_1"));
        EXPECT_EQ(file->getInt("UseHAIR_RING_2"), 1);
    }
    mendStoreWritesOf();
    // This ring is already owned, so the press costs nothing; its save also carries the 40 coins
    // and the ownership that were held back.
    press("HAIR_RING_2");
    auto file = storeFile();
    EXPECT_NE(file->getString("BriskenSaves").find("\"coins\":40"), std::string::npos);
    EXPECT_EQ(file->getString("HAIR_RING_1"), "HAIR_RING_1");
    // HAIR_RING_1 was put on during the failure and taken off by the last press, so its first
    // value to reach the file is 0.
    EXPECT_EQ(file->getInt("UseHAIR_RING_1", -1), 0);
    EXPECT_EQ(file->getInt("UseHAIR_RING_2"), 1);
}

// Leaving the shop shows the joystick, wins the level and brings the level panel back.
TEST_F(DecorationShopTest, LeavingTheShopWinsTheLevel) {
    Game& g = openShop();
    g.step();
    EXPECT_FALSE(active("Joystick")) << "the shop hides the joystick";
    shop()->endShopping();
    // Checked with no step since endShopping(), so the joystick must be back within that call; the
    // scene's name is checked only after three more frames.
    EXPECT_TRUE(active("Joystick"));
    EXPECT_EQ(g.rt->log().count(LogLevel::Info, "win"), 1) << "win() reached the manager at once";
    EXPECT_TRUE(g.manager()->getLevelPanel()->activeSelf());
    g.step(3);
    EXPECT_EQ(g.scene(), "Level 2");
}
