/*
 * Runs the game around its levels: reports progress to two analytics services, fills the HUD,
 * changes the coin balance and puts up menus, tutorials and feedback. OnLevelSceneLoaded()
 * prepares a level and shows an overlay; play starts from that overlay's onHideStart callback, not
 * from the load. win() and lose() raise OnLevelComplete and log, while the reports, the change to
 * the scene list and the fail menu belong to WinRoutine() and FailRoutine(). The balance lives in
 * the save controller, and the HUD has to be told after a change.
 */
#include "run/VelmoraGameManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/services/Analytics.h"
#include "run/QuilletLevelController.h"
#include "ui/menu/Menu.h"

using namespace velmora;
using RoruzaVIRovudarodizor::Core::LevelController;
using RoruzaVIRovudarodizor::Save::SaveController;
using RoruzaVIRovudarodizor::UI::Feedback::Feedback;
using RoruzaVIRovudarodizor::UI::Feedback::FeedbackType;
using RoruzaVIRovudarodizor::UI::Menu::MenuController;
using RoruzaVIRovudarodizor::UI::Menu::MenuType;
using RoruzaVIRovudarodizor::UI::Tutorial::TutorialType;

namespace {
// Completing this level number takes the first two scenes out of the rotation.
constexpr int PRUNE_AFTER_LEVEL = 15;
// These are compared with the entries of `levelScenes` as whole strings, so they must match the
// scene names exactly.
constexpr const char* PRUNED_SCENES[] = {"Level 1", "Level 2"};

// The start, complete and fail events all take their label from here, so one level is reported
// under one name: 7 gives "Level 7".
std::string levelName(int number) { return "Level " + std::to_string(number); }
}  // namespace

void VelmoraGameManager::describe(Fields<VelmoraGameManager>& f) {
    f("_feedbackController", &VelmoraGameManager::_feedbackController)("_gameUI", &VelmoraGameManager::_gameUI)(
        "_loadSettings", &VelmoraGameManager::_loadSettings)("_tapToPlayTutorial",
                                                             &VelmoraGameManager::_tapToPlayTutorial)(
        "_emptyTutorial", &VelmoraGameManager::_emptyTutorial)("_finishTutorial", &VelmoraGameManager::_finishTutorial);
}

Ref<VelmoraGameManager> VelmoraGameManager::Instance() { return refCast<VelmoraGameManager>(registeredInstance()); }

// The cast is unchecked and holds because CreateSaveController() makes a QuilletSaveController;
// the two must change together. `_saveController` must already be set.
QuilletSaveController& VelmoraGameManager::BriskenSaveController() const {
    return static_cast<QuilletSaveController&>(*_saveController);
}

std::unique_ptr<SaveController<QuilletSave>> VelmoraGameManager::CreateSaveController() {
    return std::make_unique<QuilletSaveController>();
}

Ref<LevelController> VelmoraGameManager::CreateLevelController() {
    GameObject& holder = gameObject().runtime().createObject("LevelController");
    return holder.addComponent<QuilletLevelController>();
}

void VelmoraGameManager::Init() {
    GameManager::Init();
    Time::setTargetFrameRate(gameObject().runtime(), 60);
    if (_tapToPlayTutorial) _tapToPlayTutorial->type(TutorialType::CLICK_HANDLED_SIMPLE);
}

void VelmoraGameManager::OnLevelSceneLoaded() {
    GameManager::OnLevelSceneLoaded();
    // FailRoutine() opens the fail menu and does not close it, so it can still be up when the next
    // level loads.
    if (auto menus = MenuController::instance()) menus->CloseAll();
    const int number = _levelLoader->CurrentLevelNumber();
    gameObject().runtime().service<PublisherAnalytics>().levelStarted(number);
    gameObject().runtime().service<AnalyticsService>().progressionEvent(ProgressionStatus::Start, levelName(number));
    if (_gameUI) _gameUI->Init(BriskenSaveController());

    // Read once, so that the choice of overlay and the callback agree even after TutorialReaded()
    // has cleared the flag.
    const bool firstPlay = BriskenSaveController().IsTutorialNeeded();
    auto overlay = firstPlay ? _tapToPlayTutorial : _emptyTutorial;
    if (!overlay) {
        Debug::logWarning(gameObject().runtime(), "VelmoraGameManager: the level-start overlay is not set");
        return;
    }
    overlay->Show(1.0f);
    // Replaces whatever an earlier level start left in the callback.
    Ref<VelmoraGameManager> self(this);
    // The callback runs later, when the manager may be gone, so it holds a Ref and tests it. The
    // flag is stored before play starts, so quitting in the middle of the level does not bring the
    // tutorial back.
    overlay->onHideStart = [self, firstPlay] {
        if (!self) return;
        if (firstPlay) self->BriskenSaveController().TutorialReaded();
        if (self->_levelController) self->_levelController->StartPlay();
    };
}

// Without a controller or a listener the result is only logged. QuilletLevelController adds its
// listener in StartPlay(), that is, once the overlay starts to hide.
void VelmoraGameManager::win() {
    if (_levelController && !_levelController->OnLevelComplete.empty()) _levelController->OnLevelComplete.invoke(true);
    Debug::log(gameObject().runtime(), "win");
}

void VelmoraGameManager::lose() {
    if (_levelController && !_levelController->OnLevelComplete.empty()) _levelController->OnLevelComplete.invoke(false);
    Debug::log(gameObject().runtime(), "lose");
}

Routine VelmoraGameManager::WinRoutine() {
    const int number = _levelLoader->CurrentLevelNumber();
    gameObject().runtime().service<AnalyticsService>().progressionEvent(ProgressionStatus::Complete, levelName(number));
    gameObject().runtime().service<PublisherAnalytics>().levelCompleted(number);
    // The test is for equality, so completing level 14 or 16 leaves the list alone.
    if (number == PRUNE_AFTER_LEVEL && !_loadSettings) {
        Debug::logWarning(gameObject().runtime(),
                          "VelmoraGameManager: _loadSettings is not set; the level list keeps all its scenes");
    } else if (number == PRUNE_AFTER_LEVEL) {
        // In memory only: the next launch starts from the full list again.
        std::vector<std::string> kept = _loadSettings->levelScenes;
        // The edit is made on a copy, so the list can stay as it was if nothing would remain.
        // "Level 1", "Level 2", "Level 3" becomes "Level 3", while the first two alone come out
        // empty and the copy is dropped. A name that is not listed is skipped.
        for (const char* name : PRUNED_SCENES) {
            auto it = std::find(kept.begin(), kept.end(), name);
            if (it != kept.end()) kept.erase(it);
        }
        // An empty rotation would leave the game on a dead screen after this level.
        if (kept.empty())
            Debug::logWarning(
                gameObject().runtime(),
                "VelmoraGameManager: removing \"Level 1\" and \"Level 2\" would leave no level scene; the list keeps "
                "them");
        else _loadSettings->levelScenes = std::move(kept);
    }
    // This is the only suspension point, so reporting and pruning are done in one go before it. It
    // also makes the function a coroutine, which the Routine return type relies on.
    co_await nextFrame();
}

// The menu is requested before the two-second wait, so it is up while the routine still runs. The
// win menu is not part of WinRoutine(); it has its own call, showWinUI().
Routine VelmoraGameManager::FailRoutine() {
    const int number = _levelLoader->CurrentLevelNumber();
    gameObject().runtime().service<AnalyticsService>().progressionEvent(ProgressionStatus::Fail, levelName(number));
    gameObject().runtime().service<PublisherAnalytics>().levelFailed(number);
    showMenu(MenuType::FAIL, true);
    co_await wait(2.0f);
}

// The balance is stored before the HUD hears of it, so the number passed on is the new one: 10
// held and 5 collected gives 15. The save changes even when there is no HUD.
void VelmoraGameManager::HandleCollectCoins(Ref<Transform> crystal, int count) {
    BriskenSaveController().addCoins(count);
    if (_gameUI && _gameUI->coinsUI) _gameUI->coinsUI->HandleCoinCollected(crystal, BriskenSaveController().getCoins());
}

// Stores first and shows second, as above, but the label changes at once and no coin flies.
void VelmoraGameManager::addCoins(int coins) {
    BriskenSaveController().addCoins(coins);
    if (_gameUI) _gameUI->UpdateCoins(BriskenSaveController());
}

int VelmoraGameManager::getCoins() const { return BriskenSaveController().getCoins(); }

bool VelmoraGameManager::getTutorialNeed() const { return BriskenSaveController().IsTutorialNeeded(); }

void VelmoraGameManager::turnFinishTutorialOn() {
    if (!_finishTutorial) return;
    // Set before Show(), so the overlay comes up with this type whatever the scene gave it.
    _finishTutorial->type(TutorialType::MANUAL_SIMPLE);
    _finishTutorial->Show(1.0f);
}

void VelmoraGameManager::turnFinishTutorialOff() {
    if (_finishTutorial) _finishTutorial->Hide(1.0f);
}

void VelmoraGameManager::showMenu(MenuType type, bool show) {
    auto menus = MenuController::instance();
    // A missing controller and an unregistered menu both end as an empty Ref, so one warning
    // covers the two and callers need no check of their own.
    auto menu = menus ? menus->GetMenuByType(type) : Ref<RoruzaVIRovudarodizor::UI::Menu::Menu>();
    if (!menu) {
        Debug::logWarning(
            gameObject().runtime(),
            std::string("No ") + RoruzaVIRovudarodizor::UI::Menu::menuTypeName(type) + " menu is registered to show");
        return;
    }
    if (show) menu->Show();
    else menu->Hide();
}

void VelmoraGameManager::showCurtaine() { showMenu(MenuType::LOADING, true); }
void VelmoraGameManager::closeCurtaine() { showMenu(MenuType::LOADING, false); }
void VelmoraGameManager::showWinUI() { showMenu(MenuType::WIN, true); }
void VelmoraGameManager::hideWinUI() { showMenu(MenuType::WIN, false); }

// The definition can stay in this source file because the four methods below are what call it.
template <size_t N>
void VelmoraGameManager::showFeedbackFrom(const std::array<FeedbackType, N>& kinds) {
    // An array of 4 has indexes 0 to 3, so this relies on range() leaving out its upper bound. The
    // draw comes before the controller test, so random numbers are used up even when nothing is
    // shown.
    FeedbackType kind = kinds[Random::range(gameObject().runtime(), 0, static_cast<int>(N))];
    if (_feedbackController) _feedbackController->Show(kind);
}

void VelmoraGameManager::ShowGoodFeedback() { showFeedbackFrom(Feedback::goodFeedbacks); }
void VelmoraGameManager::ShowBadFeedback() { showFeedbackFrom(Feedback::badFeedbacks); }
void VelmoraGameManager::ShowMoneyFeedback() { showFeedbackFrom(Feedback::moneyFeedbacks); }
void VelmoraGameManager::ShowFinishFeedback() { showFeedbackFrom(Feedback::finishFeedbacks); }

// The panel is found by position, so the order of the HUD's children in the scene matters. The
// result is empty without a HUD or children, and callers must test it.
Ref<GameObject> VelmoraGameManager::getLevelPanel() const {
    if (!_gameUI || _gameUI->transform().childCount() == 0) return {};
    return Ref<GameObject>(&_gameUI->transform().child(0).gameObject());
}
