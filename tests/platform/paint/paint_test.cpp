/*
 * Tests that brushes near a surface paint or erase its cells during a step, and that a counter
 * turns the painted cells into a fraction and reports its changes. The fixture puts surface and
 * counter on one object and gathers the reports in a list; tests add brushes, advance the runtime
 * with step() and then read the results. Cells are numbered row by row as row * 4 + column, and
 * one row is 4 of the 40 cells, so a fraction of 0.1 is one row's worth.
 */
#include <gtest/gtest.h>

#include "platform/paint/Paint.h"
#include "support/Fixture.h"

namespace velmora::test {
namespace {

// A surface of 10 rows × 4 columns along +Z over 10 units, cells 0.1 from the axis.
class PaintTest : public RuntimeTest {
protected:
    PaintTest() {
        GameObject& braid = object("Braid");
        surface = braid.addComponent<PaintableSurface>();
        surface->rows = 10;
        surface->columns = 4;
        surface->length = 10;
        surface->radius = 0.1f;
        counter = braid.addComponent<CoverageCounter>();
        counter->onCoverageChanged.add([this](float f) { reports.push_back(f); });
    }
    Ref<PaintBrush> brush(Vector3 at, float radius, PaintMode mode = PaintMode::Paint) {
        auto b = object("Brush").addComponent<PaintBrush>();
        b->transform().setPosition(at);
        b->radius = radius;
        b->mode = mode;
        return b;
    }
    Ref<PaintableSurface> surface;
    Ref<CoverageCounter> counter;
    std::vector<float> reports;
};

TEST_F(PaintTest, PaintAndEraseChangeCoverageAndNotifyOnlyOnChange) {
    auto red = brush({0, 0, 2.5f}, 0.7f);   // covers the row centred at z = 2.5 only
    step();
    EXPECT_FLOAT_EQ(counter->fraction(), 0.1f);
    EXPECT_EQ(surface->cellColor(2 * 4), Color::red());
    step(3);                                 // nothing new: no further report
    EXPECT_EQ(reports, (std::vector<float>{0.1f}));

    // Row 5 is centred at z = 5.5. Row 2 keeps its paint after the brush leaves, so 8 of 40 cells
    // give 0.2.
    red->transform().setPosition({0, 0, 5.5f});
    step();
    // The red brush still stands over row 5, so erasing row 2 brings the fraction back to 4 of 40
    // cells.
    auto eraser = brush({0, 0, 2.5f}, 0.7f, PaintMode::Erase);
    step();
    EXPECT_EQ(reports, (std::vector<float>{0.1f, 0.2f, 0.1f}));
    EXPECT_FALSE(surface->isPainted(2 * 4));
    EXPECT_EQ(surface->cellColor(2 * 4), surface->baseColor);
    EXPECT_TRUE(surface->isPainted(5 * 4));
}

TEST_F(PaintTest, LaterBrushWinsACellBothCover) {
    brush({0, 0, 2.5f}, 0.7f, PaintMode::Erase);
    brush({0, 0, 2.5f}, 0.7f);
    step();
    EXPECT_FLOAT_EQ(counter->fraction(), 0.1f);
}

TEST_F(PaintTest, SwitchedOffBrushesDoNotPaint) {
    auto disabled = brush({0, 0, 2.5f}, 0.7f);
    disabled->setEnabled(false);
    brush({0, 0, 5.5f}, 0.7f)->gameObject().setActive(false);
    step(2);
    EXPECT_EQ(counter->fraction(), 0);
    EXPECT_TRUE(reports.empty());
    disabled->setEnabled(true);
    step();
    EXPECT_FLOAT_EQ(counter->fraction(), 0.1f);
}

// With no brush in the world the cells are not laid out each step; the first brush to come finds
// them where the line stands now.
TEST_F(PaintTest, ABrushThatComesLaterPaintsWhereTheLineIsNow) {
    step(3);
    surface->transform().setPosition({5, 0, 0});
    step(3);
    // Row 9 is centred at z = 9.5 and its cells lie 0.1 from the brush. Row 8 is about 1.005 away,
    // outside the radius of 0.5.
    brush({5, 0, 9.5f}, 0.5f);
    step();
    EXPECT_FLOAT_EQ(counter->fraction(), 0.1f);
    EXPECT_NEAR(Vector3::distance(surface->cellPosition(9 * 4), {5, 0, 9.5f}), 0.1f, 1e-4f);
}

TEST_F(PaintTest, CellsFollowTheObjectAndItsScale) {
    surface->transform().setLocalScale({2, 2, 2});    // 20 units long, cells 0.2 from the axis
    // At double length a row takes 2 units, so row 9 is centred at 9.5 * 2 = 19.
    brush({0, 0, 19}, 0.5f);
    step();
    EXPECT_FLOAT_EQ(counter->fraction(), 0.1f);
    EXPECT_NEAR(Vector3::distance(surface->cellPosition(9 * 4), {0, 0, 19}), 0.2f, 1e-4f);
}

TEST_F(PaintTest, CellsRunAlongTheBones) {
    Transform& a = object("A").transform();
    Transform& b = object("B").transform();
    Transform& c = object("C").transform();
    b.setPosition({0, 0, 5});
    c.setPosition({5, 0, 5});
    // The two bones are 5 units each. Row 7 is centred 7.5 along the line, which is 2.5 past B, at
    // (2.5, 0, 5).
    surface->bones = {Ref<Transform>(&a), Ref<Transform>(&b), Ref<Transform>(&c)};
    brush({2.5f, 0, 5}, 0.5f);                          // row 7 sits 2.5 along the second bone
    step();
    EXPECT_FLOAT_EQ(counter->fraction(), 0.1f);
    for (int col = 0; col < 4; ++col) EXPECT_TRUE(surface->isPainted(7 * 4 + col));
    c.setPosition({0, 0, 10});                          // the line moves with the bones
    step();
    EXPECT_NEAR(Vector3::distance(surface->cellPosition(7 * 4), {0, 0, 7.5f}), 0.1f, 1e-3f);
}

TEST_F(PaintTest, CounterCanReadAnotherObjectsSurface) {
    // This counter has no surface on its own object, so its fraction can only come from the one
    // assigned below.
    auto remote = object("Hud").addComponent<CoverageCounter>();
    remote->surface = surface;
    brush({0, 0, 0.5f}, 0.7f);
    step();
    EXPECT_FLOAT_EQ(remote->fraction(), 0.1f);
}

TEST_F(PaintTest, RegisteredWithNamedModes) {
    registerPaintTypes(rt.registry());
    auto b = std::make_unique<PaintBrush>();
    ReadContext ctx;
    rt.registry().find("PaintBrush")->field("mode")->read(*b, Json("Erase"), ctx);
    EXPECT_EQ(b->mode, PaintMode::Erase);
    // A name that matches no mode must throw, so that bad data is not taken for a valid mode.
    EXPECT_THROW(rt.registry().find("PaintBrush")->field("mode")->read(*b, Json("Smear"), ctx), FieldError);
    for (const char* f : {"columns", "rows", "axis", "length", "radius", "bones", "baseColor"})
        EXPECT_NE(rt.registry().find("PaintableSurface")->field(f), nullptr) << f;
}

}  // namespace
}  // namespace velmora::test
