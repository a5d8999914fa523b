// The praise a hair contact asks the game manager for: good words for what helps the braid,
// bad ones for what harms it.

#include <algorithm>
#include <functional>

#include "player/PlayerFixture.h"
#include "track/Comb.h"
#include "track/CurlyObstacle.h"
#include "track/DirtTap.h"
#include "track/Waterfall.h"
#include "ui/feedback/Feedback.h"

namespace velmora::test {
namespace {

using RoruzaVIRovudarodizor::UI::Feedback::Feedback;
using RoruzaVIRovudarodizor::UI::Feedback::FeedbackType;
using RoruzaVIRovudarodizor::UI::Feedback::feedbackTypeName;

class PraiseTest : public PlayerRunTest {
protected:
    // The kinds of word logged since the log was last cleared.
    template <size_t N> int logged(const std::array<FeedbackType, N>& kinds) {
        int n = 0;
        for (FeedbackType k : kinds) n += logCount(feedbackTypeName(k));
        return n;
    }
};

TEST_F(PraiseTest, HelpfulContactsGetGoodWordsHarmfulOnesBad) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> build;
        bool good;
    } cases[] = {
        {"comb", [](GameObject& o) { o.addComponent<Comb>(); }, true},
        {"waterfall", [](GameObject& o) { o.addComponent<Waterfall>(); }, true},
        {"curly obstacle", [](GameObject& o) { o.addComponent<CurlyObstacle>(); }, false},
        {"dirt tap", [](GameObject& o) { o.addComponent<DirtTap>(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game& g = launchCharacter();
        ASSERT_TRUE(player());
        c.build(touchable("Thing", hairPoint()));
        g.step();
        EXPECT_EQ(logged(Feedback::goodFeedbacks), c.good ? 1 : 0);
        EXPECT_EQ(logged(Feedback::badFeedbacks), c.good ? 0 : 1);
    }
}

}  // namespace
}  // namespace velmora::test
