/*
 * Checks a pool that clones a template component and hands out its copies by activating their
 * objects. There is no separate list of taken copies: a copy counts as free or taken by the active
 * state of its object, so switching one off returns it to the pool. The fixture supplies the
 * template, and the tests cover order of use, exhaustion and growth, and copies or templates
 * destroyed from outside.
 */
#include <gtest/gtest.h>

#include "framework/components/PoolMono.h"
#include "support/Fixture.h"

using RoruzaVIRovudarodizor::PoolMono;
using velmora::GameObject;
using velmora::Ref;

namespace pooltest {
// The error test below expects the qualified name "pooltest::Pellet", so moving this type to
// another namespace changes that text. Its field is described so that the runtime knows it when
// copying.
struct Pellet : velmora::Component {
    int power = 1;
    static void describe(velmora::Fields<Pellet>& f) { f("power", &Pellet::power); }
};
}  // namespace pooltest

namespace {
using pooltest::Pellet;

class PoolTest : public velmora::test::RuntimeTest {
protected:
    PoolTest() {
        rt.registry().addComponent<Pellet>("Pellet");
        GameObject& o = object("Pellet");
        templ = o.addComponent<Pellet>();
        // Differs from the default of 1, so a copy built afresh instead of cloned from the
        // template would be noticed.
        templ->power = 7;
        o.setActive(false);
    }
    Ref<Pellet> templ;
};

TEST_F(PoolTest, BuildsInactiveCopiesUnderTheContainer) {
    GameObject& box = object("Box");
    PoolMono<Pellet> pool(templ, 3, Ref<velmora::Transform>(&box.transform()));

    EXPECT_EQ(pool.PoolSize(), 3);
    EXPECT_EQ(pool.CountOfFreeElements(), 3);
    EXPECT_EQ(pool.template_(), templ);
    EXPECT_EQ(box.transform().childCount(), 3);
    for (auto& c : pool.GetAllElements()) {
        EXPECT_FALSE(c->gameObject().activeSelf());
        EXPECT_EQ(c->power, 7) << "copies carry the template's fields";
        EXPECT_NE(c, templ);
    }
}

TEST_F(PoolTest, HandsOutFirstFreeCopyInCreationOrder) {
    PoolMono<Pellet> pool(templ, 3);
    std::vector<Ref<Pellet>> all = pool.GetAllElements();
    // Compares whole lists, so the copies must come out in the order in which they were created.
    // ASSERT is used because the rest relies on the pool being fully taken.
    ASSERT_EQ(pool.GetNElements(3), all);
    EXPECT_EQ(pool.CountOfActiveElements(), 3);

    all[1]->gameObject().setActive(false);
    Ref<Pellet> found;
    EXPECT_TRUE(pool.HasFreeElement(found));
    EXPECT_EQ(found, all[1]);
    EXPECT_FALSE(found->gameObject().activeSelf()) << "HasFreeElement changes nothing";
    EXPECT_EQ(pool.GetFreeElement(), all[1]);
    EXPECT_TRUE(all[1]->gameObject().activeSelf());
    // With nothing free the output reference is cleared, so the copy found earlier does not linger
    // in it.
    EXPECT_FALSE(pool.HasFreeElement(found));
    EXPECT_FALSE(found);
    EXPECT_EQ(pool.GetActiveElements(), all);
}

TEST_F(PoolTest, ExhaustedPoolFailsOrGrows) {
    struct Case {
        int count;
        bool autoExpand;
        int sizeAfter;
    };
    // Covers full pools with and without growth; growth adds exactly one copy, 3 to 4 or 0 to 1. A
    // negative count of -2 builds an empty pool instead of failing.
    for (Case c : {Case{3, false, 3}, Case{3, true, 4}, Case{0, false, 0}, Case{0, true, 1}, Case{-2, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << "count " << c.count << " autoExpand " << c.autoExpand);
        PoolMono<Pellet> pool(templ, c.count);
        // Takes the whole pool first, so that the next request finds it exhausted; the count is
        // held at 0 for the negative case.
        pool.GetNElements(std::max(c.count, 0));
        pool.autoExpand = c.autoExpand;
        if (c.autoExpand) {
            Ref<Pellet> made = pool.GetFreeElement();
            EXPECT_TRUE(made->gameObject().activeSelf());
            EXPECT_EQ(pool.GetAllElements().back(), made);
        } else {
            try {
                pool.GetFreeElement();
                ADD_FAILURE() << "expected an error";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "There is no free elements in pool of type pooltest::Pellet");
            }
        }
        EXPECT_EQ(pool.PoolSize(), c.sizeAfter);
        EXPECT_EQ(pool.CountOfActiveElements(), c.sizeAfter);
    }
}

TEST_F(PoolTest, GetNElementsFailingPartWayKeepsEarlierCopiesActive) {
    PoolMono<Pellet> pool(templ, 2);
    pool.GetFreeElement();
    // One copy is left when two are asked for: it is activated, then the second request throws.
    // Nothing is rolled back, so a caller that catches the error still has that copy active.
    EXPECT_THROW(pool.GetNElements(2), std::runtime_error);
    EXPECT_EQ(pool.CountOfActiveElements(), 2);
    EXPECT_EQ(pool.CountOfFreeElements(), 0);
}

// Free means not active in the hierarchy, not merely switched off itself. Under an inactive
// container a copy that was handed out still looks free and is handed out again.
TEST_F(PoolTest, InactiveContainerMakesEveryCopyCountAsFree) {
    GameObject& box = object("Box");
    box.setActive(false);
    PoolMono<Pellet> pool(templ, 2, Ref<velmora::Transform>(&box.transform()));
    Ref<Pellet> first = pool.GetFreeElement();
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_EQ(pool.GetFreeElement(), first);
    EXPECT_EQ(pool.CountOfFreeElements(), 2);
}

TEST_F(PoolTest, CopiesDestroyedFromOutsideAreRemovedAndNeverHandedOut) {
    PoolMono<Pellet> pool(templ, 3);
    std::vector<Ref<Pellet>> all = pool.GetAllElements();
    pool.GetFreeElement();
    // Destroys one copy that is in use and one that is free, so the pool has to drop both kinds
    // before it counts or hands out.
    rt.destroy(all[0]->gameObject());
    rt.destroy(all[1]->gameObject());

    EXPECT_EQ(pool.PoolSize(), 1);
    EXPECT_EQ(pool.CountOfFreeElements() + pool.CountOfActiveElements(), pool.PoolSize());
    EXPECT_EQ(pool.GetFreeElement(), all[2]);
    EXPECT_THROW(pool.GetFreeElement(), std::runtime_error);
    step();  // the freed memory is not touched afterwards
    EXPECT_EQ(pool.PoolSize(), 1);
}

TEST_F(PoolTest, GoneTemplateIsAClearError) {
    // An empty pool that may grow has to clone the template on the first request, which is when
    // its loss must be noticed.
    PoolMono<Pellet> pool(templ, 0);
    pool.autoExpand = true;
    rt.destroy(templ->gameObject());
    try {
        pool.GetFreeElement();
        ADD_FAILURE() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("template"), std::string::npos) << e.what();
    }
    EXPECT_EQ(pool.PoolSize(), 0);
}

}  // namespace
