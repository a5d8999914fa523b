#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Fixture.h"

namespace velmora::test {
namespace {

// A hierarchy Root > Mid > Leaf beside a lone Other, with Leaf watched: which transforms list
// themselves as they move, round after round.
class MovedTransformsTest : public RuntimeTest {
protected:
    MovedTransformsTest() { leaf.transform().watch(moved()); }
    MovedTransforms& moved() { return rt.movedTransforms(); }
    // Names of the listed transforms in order, then a new round.
    std::vector<std::string> take() {
        std::vector<std::string> names;
        for (const Transform* t : moved().list()) names.push_back(t ? t->gameObject().name() : "(freed)");
        moved().clear();
        return names;
    }
    GameObject& root = object("Root");
    GameObject& mid = object("Mid", &root.transform());
    GameObject& leaf = object("Leaf", &mid.transform());
    GameObject& other = object("Other");
};

using Names = std::vector<std::string>;

TEST_F(MovedTransformsTest, AWatchedTransformAndWhatIsAboveItListOncePerRound) {
    EXPECT_EQ(take(), Names{});   // watching is no move: the watcher looks at what it starts watching
    leaf.transform().setLocalPosition({1, 0, 0});
    leaf.transform().setLocalScale({2, 2, 2});
    root.transform().setRotation(Quaternion::euler(0, 90, 0));
    other.transform().setPosition({5, 0, 0});
    mid.transform().setPosition({0, 1, 0});
    EXPECT_EQ(take(), (Names{"Leaf", "Root", "Mid"}));
    EXPECT_EQ(take(), Names{});
    mid.transform().setLocalRotation(Quaternion::euler(10, 0, 0));
    EXPECT_EQ(take(), Names{"Mid"});
}

TEST_F(MovedTransformsTest, TheCountsFollowTheWatchedTransformWhenItChangesParent) {
    take();
    leaf.transform().setParent(&other.transform());
    EXPECT_EQ(take(), Names{"Leaf"});
    root.transform().setPosition({1, 0, 0});
    other.transform().setPosition({1, 0, 0});
    EXPECT_EQ(take(), Names{"Other"});
    EXPECT_EQ(root.transform().watchedBelow(), 0);
    EXPECT_EQ(other.transform().watchedBelow(), 1);
    // A parent that takes a watched subtree lists itself when it moves, and so do its parents.
    other.transform().setParent(&mid.transform());
    take();
    root.transform().setPosition({2, 0, 0});
    EXPECT_EQ(take(), Names{"Root"});
    EXPECT_EQ(root.transform().watchedBelow(), 1);
}

TEST_F(MovedTransformsTest, UnwatchedTransformsNeverListAndFreedOnesReadNull) {
    take();
    leaf.transform().watch(moved());   // two watched components on it
    leaf.transform().unwatch();
    leaf.transform().setPosition({1, 0, 0});
    EXPECT_EQ(take(), Names{"Leaf"});
    leaf.transform().unwatch();
    leaf.transform().unwatch();   // once more than watched: nothing to take away
    EXPECT_EQ(mid.transform().watchedBelow(), 0);
    leaf.transform().setPosition({2, 0, 0});
    root.transform().setPosition({2, 0, 0});
    EXPECT_EQ(take(), Names{});

    leaf.transform().watch(moved());
    take();
    leaf.transform().setPosition({3, 0, 0});
    rt.destroy(mid);
    EXPECT_EQ(root.transform().watchedBelow(), 0);
    rt.tick(1.0f / 60);   // frees Mid and Leaf
    EXPECT_EQ(take(), Names{"(freed)"});
}

}  // namespace
}  // namespace velmora::test
