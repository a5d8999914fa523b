#include <gtest/gtest.h>

#include <string>

#include "app/render/FrameScene.h"
#include "app/render/RenderTarget.h"
#include "app/render/TextCache.h"
#include "platform/ui/Elements.h"
#include "platform/ui/RectTransform.h"
#include "run/CoinsUI.h"
#include "run/RunFixture.h"

using namespace velmora;
using namespace velmora::app;

namespace {

class AppHudLayout : public test::RunTest {};

// Where a label's line lands on the logical screen, drawn as the renderer draws it: aligned
// inside its rectangle, `width` wide.
ScreenRect lineExtent(const Text& label, const ScreenRect& box, int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float middle = box.center().y;
    float left = box.center().x - w / 2;
    if (label.alignment == TextAlignment::Left) left = box.min.x;
    if (label.alignment == TextAlignment::Right) left = box.max.x - w;
    return {{left, middle - h / 2}, {left + w, middle + h / 2}};
}

}  // namespace

// The balance may reach seven digits and go below zero: the widest texts must stay right of the
// coin icon, inside the counter's label box and on the screen.
TEST_F(AppHudLayout, CoinCounterFitsSevenDigitsAndAMinusBesideItsIcon) {
    SdlSession sdl(false);
    Log log;
    log.setEcho(false);
    TextCache text(DEFAULT_FONT_PATH, log);
    ASSERT_TRUE(text.available()) << "the font " << DEFAULT_FONT_PATH << " is needed to measure labels";

    launch();
    auto counter = game().rt->findObjectOfType<CoinsUI>();
    ASSERT_TRUE(counter);
    ASSERT_TRUE(counter->coinsNumberText && counter->coinIconRectTransform);
    const Text& label = *counter->coinsNumberText;
    auto labelRect = label.getComponent<RectTransform>();
    ASSERT_TRUE(labelRect);
    const ScreenRect box = labelRect->screenRect();
    const ScreenRect icon = counter->coinIconRectTransform->screenRect();
    EXPECT_GT(box.min.x, icon.max.x) << "the label's box starts right of the icon";

    for (int balance : {-9999999, 9999999, -8888888, 0}) {
        counter->UpdateCoins(balance);
        SCOPED_TRACE(label.text);
        const SDL_Point size = text.measure(label.text, label.fontSize);
        ASSERT_GT(size.x, 0);
        const ScreenRect line = lineExtent(label, box, size.x, size.y);
        EXPECT_GT(line.min.x, icon.max.x) << "covers the coin icon";
        EXPECT_LE(line.max.x, box.max.x) << "runs out of its box";
        EXPECT_LE(line.max.x, LOGICAL_WIDTH) << "leaves the screen";
        EXPECT_GE(line.min.y, 0.0f);
        EXPECT_LE(line.max.y, LOGICAL_HEIGHT);
        EXPECT_LE(line.height(), box.height());
    }
}
