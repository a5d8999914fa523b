#pragma once
// The test fixture: a fresh runtime with an in-memory store, a quiet log that tests read, a fixed
// step of 1/60 s and a seeded random source. The helpers of support/Driver.h (frames, touches, the
// joystick, trigger contacts, the store) act on it; support/GameFixture.h adds every type and scenes.
//
//   TEST_F(RuntimeTest, Spins) {
//       auto& o = object("Spinner");
//       auto s = o.addComponent<Spinner>();
//       step(60);                         // one second of frames
//       EXPECT_NEAR(o.transform().eulerAngles().y, 90, 1e-3);
//   }

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/core/Runtime.h"
#include "platform/services/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiService.h"
#include "support/Driver.h"

namespace velmora::test {

class RuntimeTest : public ::testing::Test, public Driver {
protected:
    RuntimeTest() {
        rt.log().setEcho(false);
        rt.random().seed(12345);
        // Tests see only the scenes and resources they add, wherever they run from.
        rt.assets().setRoot(NO_ASSETS_ROOT);
    }
    static constexpr const char* NO_ASSETS_ROOT = "/nonexistent/velmora-test-assets";

    GameObject& object(const std::string& name = "Object", Transform* parent = nullptr) {
        GameObject& o = rt.createObject(name);
        if (parent) o.transform().setParent(parent, false);
        return o;
    }
    // A canvas with a joystick over the lower 800 pixels of the screen (centre (540, 400)), its
    // base hidden until touched, started by one frame.
    Ref<Joystick> addJoystick(float handleRange = 100) {
        auto& canvasObject = object("Canvas");
        canvasObject.addComponent<Canvas>();
        auto& area = object("Joystick", &canvasObject.transform());
        area.transform().setPosition({540, 400, 0});
        area.addComponent<RectTransform>()->size = {1080, 800};
        auto& baseObject = object("Base", &area.transform());
        auto& handleObject = object("Handle", &baseObject.transform());
        Ref<Joystick> stick = area.addComponent<Joystick>();
        stick->handleRange = handleRange;
        stick->base = baseObject.transform();
        stick->handle = handleObject.transform();
        step();
        return stick;
    }

    bool logged(const std::string& part) const { return const_cast<Runtime&>(rt).log().contains(part); }
    int warnings(const std::string& part = "") { return rt.log().count(LogLevel::Warning, part); }
    int errors(const std::string& part = "") { return rt.log().count(LogLevel::Error, part); }

    Runtime& driven() override { return rt; }

    Runtime rt;
};

}  // namespace velmora::test
