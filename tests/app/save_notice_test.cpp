// The strip across the top: a failing save is told first, then a notice about a damaged store,
// and nothing while all is well.
#include <gtest/gtest.h>

#include "app/SaveNotice.h"

namespace velmora::test {
namespace {

TEST(SaveNotice, TellsAFailingSaveFirstThenTheOpeningNotice) {
    struct Case {
        SaveStatus status;
        std::string text;
    };
    const Case cases[] = {
        {{false, "", ""}, ""},
        {{true, "the disk is full", ""}, "Progress is not being saved: the disk is full"},
        {{false, "", "Your saved progress was damaged and has been restored"},
         "Your saved progress was damaged and has been restored"},
        {{true, "the disk is full", "Your saved progress was damaged and has been restored"},
         "Progress is not being saved: the disk is full"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::saveNoticeText(c.status), c.text);
        app::FrameScene frame;
        app::addSaveNotice(c.status, frame);
        EXPECT_EQ(frame.ui.size(), c.text.empty() ? 0u : 1u);
    }
}

}  // namespace
}  // namespace velmora::test
