/*
 * Checks the gates in three layers: the text made from an amount, a pair of gates that share one
 * choice, and a single gate without a pair. The pair scenes are assembled as JSON from a Family,
 * which supplies the type and field names, so the same tests run for length and width gates. A
 * pair gives its gates their amounts, places their texts at the left and right markers, and reacts
 * to the first touch by switching both gates off and shrinking itself. Touches are direct calls to
 * touch(), and time passes only through step(), so the shrink can be checked to the frame.
 */
#include <clocale>
#include <locale>
#include <string>

#include "track/GatesWidthBig.h"
#include "track/LengthGatesBig.h"
#include "track/TrackFixture.h"

namespace velmora::test {
namespace {

struct AmountCase {
    float amount;
    const char* text;
};

class GateAmountText : public ::testing::TestWithParam<AmountCase> {};

// Formatting is called directly as a static function, so these cases need no scene or runtime.
TEST_P(GateAmountText, ShowsTheSignedAmount) { EXPECT_EQ(Gate::formatAmount(GetParam().amount), GetParam().text); }

// Negative zero must read "+0", so the sign cannot be taken from the sign bit alone. The long
// values show up to seven significant digits: 1/3 gives 0.3333333, and 123456.7 keeps its one
// decimal.
INSTANTIATE_TEST_SUITE_P(Gates, GateAmountText,
                         ::testing::Values(AmountCase{10, "+10"}, AmountCase{0, "+0"}, AmountCase{-5, "-5"},
                                           AmountCase{-0.0f, "+0"}, AmountCase{2.5f, "+2.5"},
                                           AmountCase{-0.25f, "-0.25"}, AmountCase{1.0f / 3, "+0.3333333"},
                                           AmountCase{123456.7f, "+123456.7"}, AmountCase{100, "+100"}));

// A numpunct that writes a decimal comma, as many machines' locales do.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

// C++ streams follow the global std::locale while the printf family follows the C locale, so both
// are changed to catch either way of formatting.
TEST(GateAmountLocale, PointWhateverTheMachineLocale) {
    // The new locale owns the facet and deletes it with its last copy, so there is no delete here.
    // A locale built from a bare facet has no name, so making it global leaves the C locale alone.
    std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    // Takes the first locale the machine has. If none is installed the C locale stays as it was,
    // and the comma facet still tests the C++ side.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) break;
    std::string text = Gate::formatAmount(2.5f);
    // Both locales are restored before the comparison, so later tests and their JSON numbers see
    // the usual decimal point.
    std::setlocale(LC_NUMERIC, cBefore.c_str());
    std::locale::global(before);
    EXPECT_EQ(text, "+2.5");
}

// One pair of either family: each gate with two trigger boxes and an inactive burst child, the
// texts beside the gates (a text inside a gate would turn with it).
struct Family {
    const char* pair;
    const char* gate;
    const char* toGet;
    const char* toLose;
};

// The id also names the gate's helpers: "bad" yields "badText" and "badBurst", which the gate's
// fields refer to. The text is a child of the pair and the burst a child of the gate, a difference
// the turning and release tests depend on.
std::string gateObjects(const std::string& id, const Family& family, float x) {
    return R"({"id": ")" + id + R"(", "parent": "pair", "position": [)" + std::to_string(x) +
           R"(, 0, 0], "components": [{"type": ")" + family.gate + R"(", "fields": {"_text": ")" + id +
           R"(Text", "_particle": ")" + id + R"(Burst"}}, {"type": "BoxCollider", "fields": {"isTrigger": true}},
              {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 2, 0]}}]},
            {"id": ")" +
           id + R"(Text", "parent": "pair", "position": [0, 3, 0], "components": [{"type": "TextMesh"}]},
            {"id": ")" +
           id + R"(Burst", "parent": ")" + id + R"(", "position": [0, 1, 0], "active": false,
             "components": [{"type": "ParticleSystem"}]})";
}

// Both amounts are given as positive numbers, and the pair is expected to negate the loss: 5
// becomes -5. The markers are at height 2.5 and the texts start at 3, so a text found at 2.5 has
// been moved by the pair.
std::string pairScene(const Family& family, bool badLeft) {
    return R"({"objects": [
        {"id": "pair", "name": "Pair", "position": [0, 0, 10], "components": [{"type": ")" +
           std::string(family.pair) + R"(", "fields": {"_gatesBad": "bad", "_gatesGood": "good",
            "_leftText": "left", "_rightText": "right", ")" +
           family.toGet + R"(": 10, ")" + family.toLose + R"(": 5, "_isBadLeft": )" + (badLeft ? "true" : "false") +
           R"(}}]},
        {"id": "left", "parent": "pair", "position": [-1.5, 2.5, 0]},
        {"id": "right", "parent": "pair", "position": [1.5, 2.5, 0]},
        )" +
           gateObjects("bad", family, -1.5f) + ",\n" + gateObjects("good", family, 1.5f) + "]}";
}

const Family LENGTH{"LengthGatesBig", "LengthGates", "lengthToGet", "lengthToLose"};
const Family WIDTH{"GatesWidthBig", "WidthGates", "widthToGet", "widthToLose"};

class GatePairTest : public TrackTest, public ::testing::WithParamInterface<Family> {
protected:
    void load(bool badLeft = true) {
        ASSERT_TRUE(loadSceneJson("Gates", pairScene(GetParam(), badLeft))) << loadError();
    }
    Gate& gate(const char* id) { return *named(id).getComponent<Gate>(); }
    std::string text(const char* id) { return gate(id).getText()->text; }
    Vector3 textAt(const char* id) { return gate(id).getText()->transform().position(); }
    // Adds each flag as 0 or 1. Each gate has two boxes, so a result of 0 shows that both were
    // switched off, not just the first.
    int enabledColliders(const char* id) {
        int n = 0;
        for (auto& c : named(id).getComponents<Collider>()) n += c->enabled();
        return n;
    }
};

void expectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_P(GatePairTest, BadOnTheLeftShowsLossLeftAndGainRightUnturned) {
    load(true);
    EXPECT_EQ(text("bad"), "-5");
    EXPECT_EQ(text("good"), "+10");
    EXPECT_EQ(gate("bad").getText()->color, Gate::LOSS_COLOR) << "a loss reads red";
    EXPECT_EQ(gate("good").getText()->color, Gate::GAIN_COLOR) << "a gain reads green";
    EXPECT_EQ(gate("bad").getValue(), -5);
    EXPECT_EQ(gate("good")._amount, 10);
    // World positions: the pair stands at z 10, so the left marker at (-1.5, 2.5, 0) becomes
    // (-1.5, 2.5, 10).
    expectNear(textAt("bad"), {-1.5f, 2.5f, 10});
    expectNear(textAt("good"), {1.5f, 2.5f, 10});
    expectNear(named("bad").transform().localEulerAngles(), {0, 0, 0});
    expectNear(named("good").transform().localEulerAngles(), {0, 0, 0});
}

TEST_P(GatePairTest, BadOnTheRightSwapsTheTextsAndTurnsBothGatesAboutX) {
    load(false);
    expectNear(textAt("good"), {-1.5f, 2.5f, 10});
    expectNear(textAt("bad"), {1.5f, 2.5f, 10});
    for (const char* id : {"bad", "good"}) {
        // Directions are compared instead of Euler angles, because one rotation has several sets
        // of angles: (180, 0, 0) is the same turn as (0, 180, 180). Both axes are needed, since a
        // half turn about Z would also point up downwards but leave forward alone.
        Vector3 up = named(id).transform().up();
        EXPECT_NEAR(up.y, -1, 1e-4) << id << " is turned 180 degrees about its local X";
        EXPECT_NEAR(named(id).transform().forward().z, -1, 1e-4) << id;
    }
    EXPECT_EQ(text("bad"), "-5");
    EXPECT_EQ(text("good"), "+10");
}

TEST_P(GatePairTest, FirstTouchDecidesReleasesTheBurstAndShrinksThePairAway) {
    load();
    // Fetched before the touch, while the burst is still an inactive child of the gate. Its world
    // position is (1.5, 1, 10), and leaving the parent must not change it.
    GameObject& burst = gate("good").particle()->gameObject();
    const Vector3 burstAt = burst.transform().position();
    gate("good").touch();
    EXPECT_EQ(pulses(), std::vector<HapticKind>{HapticKind::Success});
    EXPECT_EQ(burst.transform().parent(), nullptr) << "left behind in the world";
    expectNear(burst.transform().position(), burstAt);
    EXPECT_TRUE(burst.activeInHierarchy());
    EXPECT_TRUE(burst.getComponent<ParticleSystem>()->isPlaying());
    EXPECT_EQ(enabledColliders("good"), 0);
    EXPECT_EQ(enabledColliders("bad"), 0);
    // Touching one gate has to clear the listeners of both, so that neither can set off the pair a
    // second time.
    EXPECT_TRUE(gate("good").onTouch().empty());
    EXPECT_TRUE(gate("bad").onTouch().empty());

    GameObject& pair = named("Pair");
    // 59 frames are about 0.98 s, just short of the 1 s shrink; the 60th frame completes it.
    step(59);
    EXPECT_TRUE(pair.activeSelf());
    EXPECT_GT(pair.transform().localScale().x, 0);
    step(1);
    EXPECT_FLOAT_EQ(pair.transform().localScale().x, 0);
    EXPECT_FALSE(pair.activeSelf()) << "inactive once the 1 s shrink is over";
    EXPECT_TRUE(burst.activeInHierarchy()) << "the released burst stays in the scene";
}

TEST_P(GatePairTest, TheOtherGateCannotRestartTheShrink) {
    load();
    GameObject& pair = named("Pair");
    gate("bad").touch();
    step(30);
    const float halfway = pair.transform().localScale().x;
    gate("good").touch();   // the hair can no longer reach it; a stray call changes nothing
    // A restarted shrink would not be smaller than halfway after one frame. The 29 frames that
    // follow bring the total to 60, so the pair must finish on its first schedule.
    step(1);
    EXPECT_LT(pair.transform().localScale().x, halfway);
    step(29);
    EXPECT_FALSE(pair.activeSelf());
}

// Names each run after its gate type. GoogleTest accepts only letters, digits and underscores
// here, and the names must be unique within the suite.
std::string familyName(const ::testing::TestParamInfo<Family>& family) { return family.param.gate; }

INSTANTIATE_TEST_SUITE_P(Families, GatePairTest, ::testing::Values(LENGTH, WIDTH), familyName);

struct PulseCase {
    float amount;
    HapticKind pulse;
    Color text;   // whatever colour the scene gave the text
};

class LoneGateTest : public TrackTest, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(LoneGateTest, PulsesOnEveryTouchButPlaysItsBurstOnlyOnce) {
    ASSERT_TRUE(loadSceneJson("Gate", R"({"objects": [
        {"id": "gate", "components": [{"type": "LengthGates", "fields": {"_amount": )" +
                                          std::to_string(GetParam().amount) +
                                          R"(, "_particle": "burst", "_text": "text"}},
            {"type": "BoxCollider", "fields": {"isTrigger": true}}]},
        {"id": "text", "parent": "gate", "components": [{"type": "TextMesh", "fields": {"text": "?", "color": "#2ecc71"}}]},
        {"id": "burst", "parent": "gate", "active": false, "components": [{"type": "ParticleSystem"}]}]})"))
        << loadError();
    // The scene sets "?" and a colour of its own, so the checks below pass only if the gate
    // rewrites both at start.
    Gate& gate = *named("gate").getComponent<Gate>();
    ASSERT_NE(gate.getText(), nullptr);
    EXPECT_EQ(gate.getText()->text, Gate::formatAmount(GetParam().amount)) << "the text follows the scene's amount";
    EXPECT_EQ(gate.getText()->color, GetParam().text) << "and its sign, not the scene's colour";
    gate.touch();
    gate.touch();
    // The pulse repeats with each touch while the burst's play count stays at 1, so the two are
    // guarded separately.
    EXPECT_EQ(pulses(), (std::vector<HapticKind>{GetParam().pulse, GetParam().pulse}));
    EXPECT_EQ(named("burst").getComponent<ParticleSystem>()->playCount(), 1);
    EXPECT_TRUE(named("gate").getComponent<Collider>()->enabled()) << "nobody switches a lone gate off";
}

// Zero separates the two rules: its text has the gain colour, matching "+0", but its pulse is a
// failure, because only an amount above zero counts as a success.
INSTANTIATE_TEST_SUITE_P(Gates, LoneGateTest,
                         ::testing::Values(PulseCase{10, HapticKind::Success, Gate::GAIN_COLOR},
                                           PulseCase{0.5f, HapticKind::Success, Gate::GAIN_COLOR},
                                           PulseCase{0, HapticKind::Failure, Gate::GAIN_COLOR},
                                           PulseCase{-5, HapticKind::Failure, Gate::LOSS_COLOR},
                                           PulseCase{-0.25f, HapticKind::Failure, Gate::LOSS_COLOR}));

TEST_F(TrackTest, AGateTextChangesColourWhenItsAmountChangesSign) {
    ASSERT_TRUE(loadSceneJson("Gate", R"({"objects": [
        {"id": "gate", "components": [{"type": "WidthGates", "fields": {"_amount": 5, "_text": "text"}}]},
        {"id": "text", "parent": "gate", "components": [{"type": "TextMesh"}]}]})"))
        << loadError();
    Gate& gate = *named("gate").getComponent<Gate>();
    EXPECT_EQ(gate.getText()->color, Gate::GAIN_COLOR);
    gate.setAmount(-5);
    EXPECT_EQ(gate.getText()->text, "-5");
    EXPECT_EQ(gate.getText()->color, Gate::LOSS_COLOR);
    // Negative zero equals zero in comparisons yet carries a sign bit. Coming straight after -5,
    // it also proves that the colour can change back.
    gate.setAmount(-0.0f);
    EXPECT_EQ(gate.getText()->text, "+0");
    EXPECT_EQ(gate.getText()->color, Gate::GAIN_COLOR) << "the colour agrees with the sign shown";
}

}  // namespace
}  // namespace velmora::test
