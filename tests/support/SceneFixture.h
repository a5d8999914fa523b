#pragma once
// A runtime fixture that loads scenes from inline JSON.
//
//   TEST_F(SceneTest, Loads) {
//       rt.registry().addComponent<Mover>("Mover");
//       ASSERT_TRUE(loadSceneJson("Level 1", R"({"objects": [{"id": "p", "name": "Player"}]})"));
//       EXPECT_NE(rt.find("Player"), nullptr);
//       EXPECT_EQ(loadError(), "");
//   }

#include <string>

#include "platform/assets/Assets.h"
#include "support/Fixture.h"

namespace velmora::test {

class SceneTest : public RuntimeTest {
protected:
    // Adds the scene text, asks for the scene and runs one frame; true when it loaded.
    bool loadSceneJson(const std::string& name, const std::string& json) {
        rt.assets().addSceneText(name, json);
        return loadNamedScene(name);
    }
    // Asks for a scene already known (text or file) and runs one frame; true when it loaded.
    bool loadNamedScene(const std::string& name) {
        size_t before = rt.log().entries().size();
        _loadError.clear();
        rt.loadScene(name);
        step();
        const auto& entries = rt.log().entries();
        for (size_t i = before; i < entries.size(); ++i)
            if (entries[i].level == LogLevel::Error && entries[i].text.find("could not be loaded") != std::string::npos)
                _loadError = entries[i].text;
        return _loadError.empty();
    }
    // The error logged by the most recent failed load, empty after a load that worked.
    const std::string& loadError() const { return _loadError; }

private:
    std::string _loadError;
};

}  // namespace velmora::test
