#pragma once
// The framework's game manager: the one long-lived component of a game, generic over its save
// record type.
//
// At creation it refuses to be a second manager of its record type (a newcomer destroys its own
// object), builds the save controller and the level loader (Init), registers itself and survives
// scene loads. Before its first frame it loads the level of the saved index. After every level
// load it connects the scene's LevelController (or one it makes) to its result handling; the
// first result of a level starts a Routine that runs WinRoutine or FailRoutine and then loads the
// next level (won) or the same level again (failed).
//
//   class MyManager : public GameManager<MySave> {
//   protected:
//       std::unique_ptr<Save::SaveController<MySave>> CreateSaveController() override {
//           return std::make_unique<MySaveController>();
//       }
//       velmora::Ref<LevelController> CreateLevelController() override {
//           return gameObject().runtime().createObject("Level").addComponent<MyLevel>();
//       }
//   };

#include <memory>

#include "framework/core/LevelController.h"
#include "framework/core/LevelLoader.h"
#include "framework/save/Save.h"
#include "platform/core/GameObject.h"
#include "platform/core/InstanceSlot.h"
#include "platform/core/Runtime.h"
#include "platform/routine/Routine.h"
#include "ui/menu/Menu.h"

namespace RoruzaVIRovudarodizor::Core {

template <class TSaveType>
class GameManager : public velmora::Component {
protected:
    // The game's save controller.
    virtual std::unique_ptr<Save::SaveController<TSaveType>> CreateSaveController() = 0;
    // A level controller for a loaded level scene that holds none.
    virtual velmora::Ref<LevelController> CreateLevelController() = 0;

    void awake() override {
        velmora::Ref<GameManager>& registered = velmora::InstanceSlot<GameManager>::of(gameObject().runtime());
        if (registered && registered.get() != this) {
            gameObject().runtime().destroy(gameObject());
            return;
        }
        Init();
        registered = velmora::Ref<GameManager>(this);
        gameObject().runtime().dontDestroyOnLoad(gameObject());
    }

    // Builds the save controller and the level loader; overrides call the base first.
    virtual void Init() {
        _saveController = CreateSaveController();
        _levelLoader = std::make_unique<LevelLoader>([this] { return GetLevelIndexFunction(); },
                                                     [this] { IncreaseLevelIndexFunction(); });
    }

    void start() override {
        // A manager whose Init failed (no level settings) stays in the first scene.
        if (!_levelLoader) return;
        _levelLoader->OnLevelLoadedEvent.add(this, &GameManager::OnLevelSceneLoaded);
        _levelLoader->LoadCurrentScene();
    }

    // Connects the loaded scene's level controller; overrides call the base first.
    virtual void OnLevelSceneLoaded() {
        velmora::Runtime& rt = this->gameObject().runtime();
        _levelController = rt.findObjectOfType<LevelController>();
        if (!_levelController) _levelController = CreateLevelController();
        if (_levelController) _levelController->OnLevelComplete.add(this, &GameManager::ShowResult);
    }

    // Runs the win or fail step, then loads the next level or the same one again.
    virtual velmora::Routine ShowResultRoutine(bool isWin) {
        if (isWin) {
            co_await WinRoutine();
            _levelLoader->LoadNextScene();
        } else {
            co_await FailRoutine();
            _levelLoader->LoadCurrentScene();
        }
    }

    // Shows the WIN menu and waits 2 seconds.
    virtual velmora::Routine WinRoutine() {
        showMenu(UI::Menu::MenuType::WIN);
        co_await velmora::wait(2.0f);
    }

    // Shows the FAIL menu and waits 2 seconds.
    virtual velmora::Routine FailRoutine() {
        showMenu(UI::Menu::MenuType::FAIL);
        co_await velmora::wait(2.0f);
    }

    // The registered manager of this record type in the runtime being ticked; none until the
    // first has finished waking up.
    static velmora::Ref<GameManager> registeredInstance() { return velmora::InstanceSlot<GameManager>::ticked(); }
    // The level controller of the scene loaded last.
    velmora::Ref<LevelController> _levelController;
    std::unique_ptr<LevelLoader> _levelLoader;
    std::unique_ptr<Save::SaveController<TSaveType>> _saveController;

private:
    // A scene set up without the menu still moves on to the next load; the fault is reported.
    void showMenu(UI::Menu::MenuType type) {
        velmora::Ref<UI::Menu::MenuController> menus = UI::Menu::MenuController::instance();
        velmora::Ref<UI::Menu::Menu> menu = menus ? menus->GetMenuByType(type) : velmora::Ref<UI::Menu::Menu>();
        if (menu) menu->Show();
        else
            velmora::Debug::logWarning(gameObject().runtime(),
                                       "No " + UI::Menu::menuTypeName(type) + " menu is registered to show");
    }

    int GetLevelIndexFunction() { return _saveController->GetLevelIndex(); }
    void IncreaseLevelIndexFunction() { _saveController->IncreaseLevelIndex(); }

    void ShowResult(bool isWin) {
        // Leaving the list here makes the first result of a level the only one.
        _levelController->OnLevelComplete.remove(this, &GameManager::ShowResult);
        startRoutine(ShowResultRoutine(isWin));
    }
};

}  // namespace RoruzaVIRovudarodizor::Core
