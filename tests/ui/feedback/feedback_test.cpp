/*
 * Drives a FeedbackController through single frames and checks the pop-ups, log lines and warnings
 * that its Show calls leave behind. The fixture builds switched-off templates and a controller,
 * and each test that needs pop-ups places the spawn points before its first Show. Frames stand for
 * time at sixty a second, so a pop-up's life of growing, holding and shrinking is 30 + 120 + 30
 * frames. Pop-ups are found as children of the controller, and log counts are exact matches, so
 * tests that count again clear the log first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/ui/UiService.h"
#include "support/GameFixture.h"
#include "ui/feedback/Feedback.h"

using namespace RoruzaVIRovudarodizor::UI::Feedback;
using velmora::GameObject;
using velmora::RectTransform;
using velmora::Ref;
using velmora::Vector3;

namespace {

class FeedbackTest : public velmora::test::GameTest {
protected:
    FeedbackTest() {
        // Templates wait under a switched-off holder, as a scene keeps them.
        GameObject& holder = object("Templates");
        holder.setActive(false);
        // Only these three kinds get a template, and the test of a kind without one relies on
        // OH_NO being absent here. The push order matters too: templates[0] is the PERFECT one.
        for (FeedbackType kind : {FeedbackType::PERFECT, FeedbackType::COOL, FeedbackType::AMAZING}) {
            GameObject& t = object("Word " + feedbackTypeName(kind), &holder.transform());
            t.addComponent<RectTransform>();
            t.addComponent<Feedback>()->type = kind;
            templates.push_back(t.getComponent<Feedback>());
        }
        controller = object("Feedbacks").addComponent<FeedbackController>();
        setTemplates(controller, templates);
    }
    // Writes the private template list through its field description, as a scene file does.
    void setTemplates(Ref<FeedbackController> c, const std::vector<Ref<Feedback>>& list) {
        // The list travels as an array of object names, and the finder below turns each name back
        // into its object. Two templates with the same name would both resolve to the first.
        velmora::Json names = velmora::Json::array();
        for (auto& t : list) names.push_back(t->gameObject().name());
        velmora::ReadContext ctx;
        // The finder holds the list by reference, which is enough because the read happens before
        // this function returns.
        ctx.findObject = [&list](const velmora::Json& v, std::string& error) -> GameObject* {
            for (auto& t : list)
                if (t->gameObject().name() == v.get<std::string>()) return &t->gameObject();
            error = "no such template";
            return nullptr;
        };
        rt.registry().find<FeedbackController>()->field("_feedbackList")->read(*c, names, ctx);
    }
    // Replaces the controller's points, so index i in the argument is also the index the
    // controller picks from.
    void spawnPoints(std::vector<Vector3> places) {
        controller->spawnPositions.clear();
        for (size_t i = 0; i < places.size(); ++i) {
            GameObject& p = object("Spawn " + std::to_string(i));
            p.transform().setPosition(places[i]);
            controller->spawnPositions.push_back(p.addComponent<RectTransform>());
        }
    }
    // The pop-ups on screen now.
    std::vector<GameObject*> popups() const {
        std::vector<GameObject*> out;
        // A destroyed pop-up can still be listed among the children, so the alive check keeps it
        // out of the count. Children come in order of creation, so back() is the newest pop-up.
        for (velmora::Transform* c : controller->transform().children())
            if (c->gameObject().alive()) out.push_back(&c->gameObject());
        return out;
    }
    int infoLines(const std::string& text) const {
        int n = 0;
        // The cast is needed because this method is const while the log is reached through a
        // non-const runtime. The text must match in full, so "PERFECT" does not count the line
        // "Word PERFECT (Feedback)".
        for (auto& e : const_cast<velmora::Runtime&>(rt).log().entries())
            if (e.level == velmora::LogLevel::Info && e.text == text) ++n;
        return n;
    }

    std::vector<Ref<Feedback>> templates;
    Ref<FeedbackController> controller;
};

}  // namespace

TEST_F(FeedbackTest, PopUpGrowsWithOvershootHoldsShrinksAndIsGoneAfterThreeSeconds) {
    spawnPoints({{200, 1500, 0}, {800, 1500, 0}});
    // The tilt on point 1 shows that a pop-up takes the rotation of its point as well as the
    // position.
    controller->spawnPositions[1]->transform().setEulerAngles({0, 0, 10});
    controller->Show(FeedbackType::PERFECT);
    EXPECT_EQ(infoLines("PERFECT"), 1);
    EXPECT_EQ(infoLines("Word PERFECT (Feedback)"), 1);
    auto shown = popups();
    ASSERT_EQ(shown.size(), 1u);
    // The Ref turns false once its object is destroyed, which lets the last lines test for the end
    // without touching a dead object.
    Ref<GameObject> popup(shown[0]);
    EXPECT_EQ(popup->getComponent<Feedback>()->type, FeedbackType::PERFECT);
    EXPECT_EQ(popup->transform().position(), (Vector3{800, 1500, 0})) << "the first pop-up never uses point 0";
    EXPECT_NEAR(popup->transform().eulerAngles().z, 10, 1e-3);
    EXPECT_EQ(popup->transform().localScale(), Vector3::zero());
    EXPECT_TRUE(popup->activeInHierarchy());

    float peak = 0;
    // The overshoot lasts only some frames, so the highest scale is collected on every frame of
    // the 0.5 s growth.
    for (int i = 0; i < 30; ++i) {
        step();
        peak = std::max(peak, popup->transform().localScale().x);
    }
    EXPECT_GT(peak, 1.0f) << "elastic overshoot";
    EXPECT_FLOAT_EQ(popup->transform().localScale().x, 1);
    step(120);
    EXPECT_FLOAT_EQ(popup->transform().localScale().x, 1) << "held for 2 s";
    // The shrink takes 30 frames, so 15 of them leave half the scale. The next 14 end one frame
    // short of 30 + 120 + 30 = 180.
    step(15);
    EXPECT_NEAR(popup->transform().localScale().x, 0.5f, 1e-4) << "a linear shrink";
    step(14);
    EXPECT_TRUE(popup);
    step();
    EXPECT_FALSE(popup) << "gone 3 s after the request";
}

// OutElastic is far past the target early and dips below it later, where OutBack still overshoots
// (0.71 and 1.10 at the same points).
TEST_F(FeedbackTest, PopUpGrowsWithOutElastic) {
    spawnPoints({{200, 1500, 0}, {800, 1500, 0}});
    controller->Show(FeedbackType::PERFECT);
    auto shown = popups();
    ASSERT_EQ(shown.size(), 1u);
    Ref<GameObject> popup(shown[0]);
    // Frames count from the Show, out of 30. At frame 6 the time is 0.2 and the curve gives 1 +
    // 0.25 * 0.5 = 1.125; at frame 18 it is 0.6 and gives 1 - 0.015625 = 0.984375.
    expectSamples([&] { return popup->transform().localScale().x; }, {{6, 1.125f}, {18, 0.984375f}, {30, 1}});
}

TEST_F(FeedbackTest, RequestsWhileOnScreenAreDroppedUntilTheShrinkBegins) {
    spawnPoints({{200, 1500, 0}, {800, 1500, 0}});
    struct Case {
        float timeScale;
        int busyFrames;
    };
    // The controller is busy while the pop-up grows and holds, 0.5 + 2 = 2.5 s or 150 frames. Half
    // speed doubles this to 300, which shows that the busy time follows game time.
    for (const Case c : {Case{1.0f, 150}, Case{0.5f, 300}}) {
        SCOPED_TRACE(c.timeScale);
        rt.time().timeScale = c.timeScale;
        // Lets the pop-up of the case before run out: its 3 s take at most 360 frames at half
        // speed.
        step(400);
        rt.log().clear();
        controller->Show(FeedbackType::PERFECT);
        controller->Show(FeedbackType::COOL);
        EXPECT_EQ(popups().size(), 1u);
        EXPECT_EQ(infoLines("COOL"), 0) << "a dropped request is not logged";
        // Stops one frame before the busy time ends, so the request below is still dropped and the
        // one after the next frame is taken.
        step(c.busyFrames - 1);
        controller->Show(FeedbackType::COOL);
        EXPECT_EQ(infoLines("COOL"), 0);
        step();
        controller->Show(FeedbackType::COOL);
        EXPECT_EQ(infoLines("COOL"), 1);
        EXPECT_EQ(popups().size(), 2u) << "the new one grows while the old one shrinks";
    }
}

TEST_F(FeedbackTest, KindWithoutTemplateIsLoggedAndLeavesTheControllerIdle) {
    spawnPoints({{200, 1500, 0}, {800, 1500, 0}});
    controller->Show(FeedbackType::OH_NO);
    EXPECT_EQ(infoLines("OH_NO"), 1);
    EXPECT_EQ(infoLines("null"), 1);
    EXPECT_TRUE(popups().empty());
    EXPECT_FALSE(controller->isFeedbackOnScreen());
    // Asked in the same frame, so a busy flag left set by the failed request would show up here.
    controller->Show(FeedbackType::AMAZING);
    EXPECT_EQ(popups().size(), 1u);
}

TEST_F(FeedbackTest, FirstMatchingTemplateWins) {
    spawnPoints({{200, 1500, 0}, {800, 1500, 0}});
    GameObject& second = object("Second PERFECT");
    second.addComponent<RectTransform>();
    second.addComponent<Feedback>()->type = FeedbackType::PERFECT;
    // The read has to replace the list the fixture set. Were the entries appended, "Word PERFECT"
    // would still come first and be used.
    setTemplates(controller, {second.getComponent<Feedback>(), templates[0]});
    controller->Show(FeedbackType::PERFECT);
    EXPECT_EQ(infoLines("Second PERFECT (Feedback)"), 1);
}

TEST_F(FeedbackTest, SpawnPointsNeverRepeatBackToBack) {
    struct Case {
        std::vector<Vector3> points;
        std::vector<float> expectedX;   // empty: only check that neighbours differ
    };
    const Case cases[] = {
        {{{200, 1500, 0}, {800, 1500, 0}}, {800, 200, 800, 200, 800}},
        {{{100, 1500, 0}, {500, 1500, 0}, {900, 1500, 0}}, {}},
        {{{540, 1500, 0}}, {540, 540, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.size());
        // A fresh controller per case starts without a last used point, so the rule for the first
        // pop-up is tested each time.
        rt.destroy(controller->gameObject());
        controller = object("Feedbacks").addComponent<FeedbackController>();
        setTemplates(controller, templates);
        spawnPoints(c.points);
        std::vector<float> xs;
        for (int i = 0; i < 12; ++i) {
            controller->Show(FeedbackType::COOL);
            ASSERT_FALSE(popups().empty());
            xs.push_back(popups().back()->transform().position().x);
            // Runs to the end of the busy time. The old pop-up is still shrinking when the next
            // one appears, which is why the newest is read with back().
            step(150);
        }
        if (c.points.size() > 1) {
            EXPECT_NE(xs[0], c.points[0].x) << "the first pop-up never uses point 0";
            for (size_t i = 1; i < xs.size(); ++i) EXPECT_NE(xs[i], xs[i - 1]) << "pop-up " << i;
        }
        for (size_t i = 0; i < c.expectedX.size(); ++i) EXPECT_EQ(xs[i], c.expectedX[i]) << "pop-up " << i;
    }
}

TEST_F(FeedbackTest, WithoutSpawnPointsThePopUpIsSkippedWithAWarning) {
    controller->Show(FeedbackType::PERFECT);
    EXPECT_EQ(warnings("no spawn position"), 1);
    EXPECT_TRUE(popups().empty());
    EXPECT_FALSE(controller->isFeedbackOnScreen());
}

TEST(FeedbackLists, HoldTheKindsInOrder) {
    using L = std::vector<FeedbackType>;
    // Copies a list into a vector, so that lists of different lengths or types compare with the
    // same expected type, order included.
    auto v = [](auto a) { return L(a.begin(), a.end()); };
    EXPECT_EQ(v(Feedback::goodFeedbacks), (L{FeedbackType::BEAUTY, FeedbackType::COOL, FeedbackType::PERFECT}));
    EXPECT_EQ(v(Feedback::badFeedbacks), (L{FeedbackType::FEED, FeedbackType::OH_NO, FeedbackType::BAD_MOVE}));
    EXPECT_EQ(v(Feedback::moneyFeedbacks), (L{FeedbackType::AMAZING, FeedbackType::ONE_MORE}));
    EXPECT_EQ(v(Feedback::finishFeedbacks), (L{FeedbackType::PERFECT, FeedbackType::COOL}));
}

TEST_F(FeedbackTest, SwitchingTheControllerOffDuringAPopUpDoesNotLeaveItBusyForGood) {
    spawnPoints({{200, 1500, 0}, {800, 1500, 0}});
    struct Case {
        const char* label;
        bool offBeforeRequest;   // the request arrives while the controller is switched off
    };
    for (const Case c : {Case{"off during a pop-up", false}, Case{"request while off", true}}) {
        SCOPED_TRACE(c.label);
        if (c.offBeforeRequest) controller->gameObject().setActive(false);
        controller->Show(FeedbackType::PERFECT);
        step(30);
        controller->gameObject().setActive(false);
        // Far longer than the 150 busy frames, so a wait that merely paused while the controller
        // was off would still block the request below.
        step(300);
        controller->gameObject().setActive(true);
        step();
        rt.log().clear();
        controller->Show(FeedbackType::COOL);
        EXPECT_EQ(infoLines("COOL"), 1) << "the next request is served";
        // Lets the COOL pop-up finish its 180 frames, so the next case starts with an idle
        // controller.
        step(300);
    }
}
