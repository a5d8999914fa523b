// The twenty shipped levels as a set: each runs 20 to 60 seconds to its end, together they use
// every track object and every tool type, several ride a tube and a few end at a stopper.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/FieldReader.h"
#include "finish/FinishController.h"
#include "finish/FinishHand.h"
#include "finish/FinishStarter.h"
#include "finish/FinishStopper.h"
#include "framework/core/SceneLoaderSettings.h"
#include "game/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "player/PlayerController.h"
#include "player/PlayerMovement.h"
#include "support/SceneFixture.h"
#include "track/Tool.h"
#include "track/Tube.h"

namespace velmora::test {
namespace {

// Loads the shipped scenes one after another without playing them and gathers what they contain.
// Each level is checked by itself for its name, its kind of ending and its length in seconds,
// while component types, tool types, tubes and stoppers are collected across the set and checked
// after the loop.
class ShippedLevelsTest : public SceneTest {
protected:
    ShippedLevelsTest() {
        rt.assets().setRoot(VELMORA_ASSETS_DIR);
        registerPlatformTypes(rt.registry());
        registerGameTypes(rt.registry());
    }
    std::vector<std::string> levelScenes() {
        return rt.assets()
            .loadSettings<RoruzaVIRovudarodizor::Core::SceneLoaderSettings>("SceneLoader/SceneLoaderSettings")
            ->levelScenes;
    }
};

template <class T>
bool has(Runtime& rt) {
    return !rt.findObjectsOfType<T>().empty();
}

TEST_F(ShippedLevelsTest, TwentyLevelsThatTogetherShowEverythingTheTrackHas) {
    const std::vector<std::string> scenes = levelScenes();
    ASSERT_EQ(scenes.size(), 20u);
    std::set<std::string> used;
    std::set<Tool::ColorType> tools;
    int tubes = 0, stoppers = 0;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const std::string& name = scenes[i];
        // Index 0 must be "Level 1" and index 19 "Level 20"; a gap or a swap in the list fails
        // here.
        EXPECT_EQ(name, "Level " + std::to_string(i + 1)) << "listed in play order";
        // Stops the test when a scene does not load, since the counts below would otherwise not
        // describe this level.
        ASSERT_TRUE(loadNamedScene(name)) << loadError();
        // Only active objects count, so a type found solely on switched-off objects is still
        // reported as unused.
        for (auto& o : rt.activeScene().objects())
            if (o->activeInHierarchy())
                for (auto& c : o->components()) used.insert(app::registeredTypeName(rt.registry(), *c));
        for (auto& tool : rt.findObjectsOfType<Tool>()) tools.insert(tool->_colorType);
        // Adds 0 or 1, so this counts levels with a tube and not the tubes themselves.
        tubes += has<Tube>(rt);

        auto player = rt.findObjectOfType<PlayerController>();
        ASSERT_TRUE(player) << name;
        float end = 0;
        // A stopper decides the ending when there is one. Otherwise the level needs a starter, ten
        // hands and the finish controller.
        if (auto stopper = rt.findObjectOfType<FinishStopper>()) {
            ++stoppers;
            end = stopper->transform().position().z;
            EXPECT_FALSE(has<FinishHand>(rt)) << name << ": a stopper ends the level without the hand row";
        } else {
            auto starter = rt.findObjectOfType<FinishStarter>();
            ASSERT_TRUE(starter) << name << " ends at a starter or a stopper";
            end = starter->transform().position().z;
            EXPECT_EQ(rt.findObjectsOfType<FinishHand>().size(), 10u) << name << ": the hand row";
            EXPECT_TRUE(has<Scripts::Finish::FinishController>(rt)) << name << ": the height marks and the reward";
        }
        // Distance along z divided by the movement speed: 300 units at speed 10 would give 30
        // seconds. It is an estimate, since changes of speed on the way are not counted.
        const float seconds = (end - player->transform().position().z) / player->playerMovement()->getSpeed();
        EXPECT_GE(seconds, 20) << name;
        EXPECT_LE(seconds, 60) << name;
    }
    // These are registered type names, the same strings that were put in the set above, so
    // renaming a type means changing it here too.
    for (const char* type : {"LengthGates", "WidthGates", "LengthGatesBig", "GatesWidthBig", "DirtTap", "Waterfall",
                             "Comb", "CurlyObstacle", "TimeSlower", "Money", "Tube", "MoveDownScript", "BlockScaler",
                             "VRMCollidersCollector", "VRMCollidersLoser", "DirtPart", "UpgradeControl"})
        EXPECT_TRUE(used.count(type)) << type << " is used by no level";
    // The set keeps each type once however many levels use it, so 11 means different types.
    EXPECT_EQ(tools.size(), 11u) << "every colour, the sponge, the dirt brush and the three combs";
    EXPECT_GE(tubes, 4);
    EXPECT_GE(stoppers, 3);
    // At most 17 stoppers among 20 levels leaves at least 3 that end with the hand row.
    EXPECT_LE(stoppers, 17) << "the rest end at the finish with the shop";
}

}  // namespace
}  // namespace velmora::test
