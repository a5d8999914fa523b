#include <gtest/gtest.h>

#include "app/Demo.h"
#include "app/SceneReader.h"
#include "app/render/FrameScene.h"
#include "platform/ui/Elements.h"
#include "support/GameFixture.h"

using namespace velmora;
using namespace velmora::app;

// The demo as the designer wrote it in assets/Scenes/Demo.json.
class AppDemoScene : public velmora::test::GameTest {
protected:
    void SetUp() override {
        registerDemoTypes(rt.registry());
        ASSERT_TRUE(loadShippedScene(DEMO_SCENE)) << loadError();
        ASSERT_EQ(errors(), 0);
    }
    // A tap, and the frame after it in which the button's effect shows.
    void click(Vector2 at) {
        tap(at);
        step();
    }
};

TEST_F(AppDemoScene, ShowsEveryPieceAndTheCameraGlides) {
    FrameScene frame;
    readFrame(rt, frame);
    ASSERT_TRUE(frame.hasCamera);
    // Ground, five boxes, five spheres, a capsule and a cylinder.
    EXPECT_EQ(frame.primitives.size(), 13u);
    ASSERT_EQ(frame.labels.size(), 1u);
    EXPECT_EQ(frame.labels[0].text, "Velmora");
    // Title, button, its caption and the joystick's area; the stick shows only while touched.
    EXPECT_EQ(frame.ui.size(), 4u);
    press({300, 300});
    readFrame(rt, frame);
    EXPECT_EQ(frame.ui.size(), 6u) << "base and handle under the finger";
    release({300, 300});
    float z = frame.camera.position.z;
    advance(1);
    readFrame(rt, frame);
    EXPECT_NEAR(frame.camera.position.z - z, 3, 0.1) << "DemoGlide moves it 3 units a second";
}

TEST_F(AppDemoScene, ClickingTheButtonCountsInTheTitle) {
    auto counter = rt.findObjectOfType<DemoClickCounter>();
    ASSERT_TRUE(counter);
    ASSERT_TRUE(counter->label);
    EXPECT_EQ(counter->label->text, "Click the button");
    click({540, 1560});
    EXPECT_EQ(counter->label->text, "Clicked 1 time");
    click({540, 1560});
    EXPECT_EQ(counter->label->text, "Clicked 2 times");
    click({100, 1000});   // beside the button
    EXPECT_EQ(counter->clicks(), 2);
}
