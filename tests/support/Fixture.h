#pragma once
// The test fixture: a fresh runtime with an in-memory store, a quiet log that tests read, a fixed
// step of 1/60 s and a seeded random source.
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

namespace velmora::test {

constexpr float STEP = 1.0f / 60.0f;

class RuntimeTest : public ::testing::Test {
protected:
    RuntimeTest() {
        rt.log().setEcho(false);
        rt.random().seed(12345);
        // Tests see only the scenes and resources they add, wherever they run from.
        rt.assets().setRoot(NO_ASSETS_ROOT);
    }
    static constexpr const char* NO_ASSETS_ROOT = "/nonexistent/velmora-test-assets";

    // Runs `frames` ticks of the fixed step.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt.tick(STEP);
    }
    // Runs ticks until `seconds` of real time have passed (rounded to whole frames).
    void advance(double seconds) { step(static_cast<int>(std::lround(seconds / STEP))); }

    GameObject& object(const std::string& name = "Object", Transform* parent = nullptr) {
        GameObject& o = rt.createObject(name);
        if (parent) o.transform().setParent(parent, false);
        return o;
    }

    bool logged(const std::string& part) const { return const_cast<Runtime&>(rt).log().contains(part); }
    int warnings(const std::string& part = "") { return rt.log().count(LogLevel::Warning, part); }
    int errors(const std::string& part = "") { return rt.log().count(LogLevel::Error, part); }

    Runtime rt;
};

}  // namespace velmora::test
