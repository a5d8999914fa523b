#pragma once
// Launches of the real game: the boot scene and settings from assets/, a store file in a scratch
// directory that outlives each launch (so a relaunch reads what the last one saved), and optional
// inline scenes and settings that take the place of the files.
//
//   RunTest: auto& game = launch();      // Boot, then the first level
//   game.tapPlay(); game.manager()->win(); game.step(3);
//   relaunch();                           // a new runtime on the same data directory
//
// A Game has every helper of support/Driver.h (press, release, dragJoystick, enterTrigger, stored...).

#include <functional>
#include <memory>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/services/Analytics.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageTestSupport.h"
#include "platform/ui/RectTransform.h"
#include "run/VelmoraGameManager.h"
#include "support/Driver.h"
#include "support/GameFixture.h"

namespace velmora::test {

constexpr float RUN_STEP = 1.0f / 60.0f;

struct Game : Driver {
    std::unique_ptr<Runtime> rt;

    Ref<VelmoraGameManager> manager() const { return VelmoraGameManager::Instance(); }
    std::string scene() const { return rt->activeScene().name(); }
    using Driver::stored;
    std::string stored() const { return rt->store().getString("BriskenSaves"); }
    GameObject* find(const std::string& name) const { return rt->find(name); }
    bool shown(const std::string& objectName) const { return rt->find(objectName) != nullptr; }
    // Presses the upgrade screen's play control where it is drawn, as a player would.
    void tapPlay() {
        GameObject* play = find("Play Button");
        Ref<RectTransform> rect = play ? play->getComponent<RectTransform>() : Ref<RectTransform>();
        if (!rect) {
            ADD_FAILURE() << "no play button on screen";
            return;
        }
        tap(rect->screenRect().center());
    }
    AnalyticsService& analytics() const { return rt->service<AnalyticsService>(); }
    PublisherAnalytics& publisher() const { return rt->service<PublisherAnalytics>(); }

protected:
    Runtime& driven() override { return *rt; }
};

class RunTest : public ::testing::Test {
protected:
    // Scene or resource texts that replace the files of the same name in every launch.
    std::function<void(Assets&)> content;
    // Extra component types for inline scenes.
    std::function<void(TypeRegistry&)> types;
    // Runs on the new runtime before the boot scene loads.
    std::function<void(Runtime&)> prepare;

    // A new runtime on the scratch data directory: Boot is loaded, then the saved level.
    Game& launch(int frames = 2) {
        _game.rt.reset();
        _game.rt = std::make_unique<Runtime>();
        Runtime& rt = *_game.rt;
        rt.log().setEcho(false);
        rt.random().seed(7);
        rt.setStore(KeyValueStore::openFile(_dir / "velmora.db"));
        rt.service<AnalyticsJournal>().setDirectory(_dir.path());
        rt.assets().setRoot(VELMORA_ASSETS_DIR);
        registerEveryType(rt.registry());
        if (types) types(rt.registry());
        if (content) content(rt.assets());
        if (prepare) prepare(rt);
        rt.loadScene("Boot");
        _game.step(frames);
        return _game;
    }
    Game& game() { return _game; }
    const std::filesystem::path& dataDir() const { return _dir.path(); }

    ~RunTest() override { _game.rt.reset(); }

private:
    ScratchDir _dir;
    Game _game;
};

}  // namespace velmora::test
