#include <gtest/gtest.h>

#include <vector>

#include "app/render/OverlayBatches.h"

using namespace velmora::app;

namespace {

constexpr OverlayKey PANEL{3, 7}, CAPTION{1, 9}, OTHER_ATLAS{1, 10};

struct Quad {
    ScreenBox box;
    OverlayKey key;
};

}  // namespace

// A quad joins the last run of its kind unless a quad queued after that run covers a pixel of it;
// the runs keep the order in which they are drawn.
TEST(OverlayBatches, AQuadJoinsAnEarlierRunOnlyPastQuadsItDoesNotOverlap) {
    struct Case {
        const char* name;
        std::vector<Quad> quads;
        std::vector<size_t> runs;
    };
    const Case cases[] = {
        {"panels with captions apart",
         {{{0, 0, 100, 40}, PANEL},
          {{10, 10, 90, 30}, CAPTION},
          {{0, 50, 100, 90}, PANEL},
          {{10, 60, 90, 80}, CAPTION}},
         {0, 1, 0, 1}},
        {"a panel over a caption stays over it",
         {{{0, 0, 100, 40}, PANEL},
          {{10, 10, 90, 30}, CAPTION},
          {{50, 20, 150, 60}, PANEL},
          {{60, 30, 140, 50}, CAPTION}},
         {0, 1, 2, 3}},
        {"touching is not overlapping",
         {{{0, 0, 10, 10}, PANEL}, {{10, 0, 20, 10}, CAPTION}, {{0, 10, 10, 20}, PANEL}, {{10, 10, 20, 20}, PANEL}},
         {0, 1, 0, 0}},
        {"another texture is another run",
         {{{0, 0, 10, 10}, CAPTION}, {{20, 0, 30, 10}, OTHER_ATLAS}, {{40, 0, 50, 10}, CAPTION}},
         {0, 1, 0}},
        // Blocked by the nearer run, the quad may not reach past it to an older one of its kind.
        {"the nearest run of its kind, not further",
         {{{0, 0, 10, 10}, PANEL},
          {{20, 0, 30, 10}, CAPTION},
          {{20, 0, 30, 10}, PANEL},
          {{40, 0, 50, 10}, CAPTION},
          {{45, 0, 55, 10}, PANEL}},
         {0, 1, 2, 1, 2}},
        {"an overlapping run beyond the blocking one",
         {{{0, 0, 10, 10}, CAPTION},
          {{0, 0, 10, 10}, PANEL},
          {{100, 0, 110, 10}, OTHER_ATLAS},
          {{5, 5, 8, 8}, CAPTION}},
         {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayBatches batches;
        std::vector<size_t> got;
        for (const Quad& q : c.quads) got.push_back(batches.place(q.box, q.key));
        EXPECT_EQ(got, c.runs);
        for (size_t i = 0; i < c.quads.size(); ++i) EXPECT_TRUE(batches.key(got[i]) == c.quads[i].key);
        batches.clear();
        EXPECT_EQ(batches.runs(), 0u);
    }
}
