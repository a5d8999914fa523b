#pragma once
// Launches of the real boot scene (manager, HUD, menus, curtain) with a small inline level in
// place of "Level 1", written with the scene builder below, and what the finish and shop tests
// read: the balance, the menus, the store file and the analytics events.
//
//   SceneJson level;
//   level.object("finish", "Finish").component("FinishController", {{"_rewards", {50, 100}}});
//   Game& g = launchLevel(level);
//   g.rt->find("Finish")->getComponent<FinishController>()->startFinishRoutine(...);

#include <string>

#include "platform/services/Analytics.h"
#include "run/RunFixture.h"

namespace velmora::test {

// An inline scene: objects in file order, each with its components.
class SceneJson {
public:
    SceneJson& object(const std::string& id, const std::string& name = "", const std::string& parent = "",
                      Vector3 position = {}, bool active = true) {
        Json o = {{"id", id}, {"name", name.empty() ? id : name}};
        if (!parent.empty()) o["parent"] = parent;
        o["position"] = {position.x, position.y, position.z};
        if (!active) o["active"] = false;
        o["components"] = Json::array();
        _objects.push_back(std::move(o));
        return *this;
    }
    // A placed prefab.
    SceneJson& prefab(const std::string& id, const std::string& prefabName, Vector3 position = {},
                      Json overrides = Json::object()) {
        _objects.push_back({{"id", id},
                            {"prefab", prefabName},
                            {"position", {position.x, position.y, position.z}},
                            {"overrides", std::move(overrides)}});
        return *this;
    }
    // A component on the object added last.
    SceneJson& component(const std::string& type, Json fields = Json::object()) {
        _objects.back()["components"].push_back({{"type", type}, {"fields", std::move(fields)}});
        return *this;
    }
    // A main camera with a brain that cuts (blend time 0) unless told otherwise.
    SceneJson& camera(float blendTime = 0) {
        return object("camera", "Main Camera", "", {0, 5, -10})
            .component("Camera", {{"isMain", true}})
            .component("CameraBrain", {{"defaultBlendTime", blendTime}});
    }
    std::string text() const { return Json{{"objects", _objects}}.dump(); }

private:
    Json _objects = Json::array();
};

class FinishShopTest : public RunTest {
protected:
    // Boot, then `level` as the first level; `more` adds further texts (prefabs, resources).
    Game& launchLevel(const SceneJson& level, std::function<void(Assets&)> more = {}) {
        content = [text = level.text(), more](Assets& a) {
            a.addSceneText("Level 1", text);
            if (more) more(a);
        };
        Game& g = launch();
        EXPECT_EQ(g.rt->log().count(LogLevel::Error, "could not be loaded"), 0) << lastError(g);
        return g;
    }
    static std::string lastError(Game& g) {
        for (auto it = g.rt->log().entries().rbegin(); it != g.rt->log().entries().rend(); ++it)
            if (it->level == LogLevel::Error) return it->text;
        return "";
    }
    int coins() { return game().manager()->getCoins(); }
    // The stored progress record's balance as the store file holds it.
    std::string storedRecord() { return game().stored(); }
    bool active(const std::string& name) { return game().rt->find(name) != nullptr; }
    const std::vector<ResourceEvent>& purchases() { return game().analytics().resourceEvents(); }
    // Sets the balance through the manager, stored at once.
    void giveCoins(int amount) { game().manager()->addCoins(amount - coins()); }
    template <class T> Ref<T> component(const std::string& objectName) {
        GameObject* o = game().rt->find(objectName);
        return o ? o->getComponent<T>() : Ref<T>();
    }
    // Another connection to the store file, as the next launch would read it.
    std::unique_ptr<KeyValueStore> storeFile() { return KeyValueStore::openFile(dataDir() / "velmora.db"); }
    // From now on a commit that writes `key` fails as a whole, as on a full disk. A purchase that
    // spent its coins in a commit of their own would show here as new coins beside the old item.
    void breakStoreWritesOf(const std::string& key) {
        RawDatabase(dataDir() / "velmora.db")
            .exec("CREATE TRIGGER fail_insert BEFORE INSERT ON entries WHEN NEW.key = '" + key +
                  "' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    }
    void mendStoreWritesOf() { RawDatabase(dataDir() / "velmora.db").exec("DROP TRIGGER fail_insert"); }
};

}  // namespace velmora::test
