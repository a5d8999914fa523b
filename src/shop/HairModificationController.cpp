/*
 * Runs the two hair upgrades, length and volume, on the screen shown before play. start() reads
 * the saved levels, puts them into the settings and starts a delayed routine for each that hands
 * the summed values to the player. levelUp takes the coins, applies one level's value, redraws the
 * labels and saves the new level. startPlay() brings the joystick back, applies saved upgrades
 * whose routines are pending and hides the screen. The settings hold the current level during the
 * session; the store holds it between sessions.
 */
#include "shop/HairModificationController.h"

#include <string>

#include "framework/save/Save.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/services/Analytics.h"
#include "platform/storage/KeepAside.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/tween/Tween.h"
#include "player/PlayerController.h"
#include "run/VelmoraGameManager.h"
#include "shop/SaturatingInt.h"

using namespace velmora;

namespace velmora::Scripts {

namespace {
constexpr float JOYSTICK_HIDE_DELAY = 0.1f;
constexpr float REAPPLY_DELAY = 0.5f;

// Any type other than LENGT is treated as volume, here and in itemTypeOf.
const char* keyOf(ModificationType type) {
    return type == ModificationType::LENGT ? HairModificationController::LEVEL_LENGHT_KEY
                                           : HairModificationController::LEVEL_VOLUME_KEY;
}

const char* itemTypeOf(ModificationType type) {
    return type == ModificationType::LENGT ? "Level up lenght" : "Level up volume";
}
}  // namespace

void HairModificationController::describe(Fields<HairModificationController>& f) {
    f.required("_settings", &HairModificationController::_settings)("_playerController",
                                                                    &HairModificationController::_playerController)
        .required("_levelLenght", &HairModificationController::_levelLenght)
        .required("_levelVolume", &HairModificationController::_levelVolume)
        .required("_costLenght", &HairModificationController::_costLenght)
        .required("_costVolume", &HairModificationController::_costVolume)
        .required("_lenghtButton", &HairModificationController::_lenghtButton)
        .required("_volumeButton", &HairModificationController::_volumeButton);
}

void HairModificationController::start() {
    auto manager = VelmoraGameManager::Instance();
    // During the tutorial only the buttons are hidden; saved levels are still restored and applied
    // below.
    if (manager && manager->getTutorialNeed()) {
        if (_lenghtButton) _lenghtButton->gameObject().setActive(false);
        if (_volumeButton) _volumeButton->gameObject().setActive(false);
    }
    Ref<HairModificationController> self(this);
    tween::sequence(gameObject().runtime())
        .appendInterval(JOYSTICK_HIDE_DELAY)
        .bindTo(Ref<Object>(self))
        .onComplete([self] {
            // The sequence completes later, so the reference is checked again before it is used.
            if (self) self->hideJoystick();
        });
    Runtime& rt = gameObject().runtime();
    _playerController = rt.findObjectOfType<PlayerController>();
    // This check comes after the joystick and player set-up on purpose of order: without settings
    // the screen can still hide the joystick and startPlay() still has a player to start.
    if (!_settings) {
        Debug::logWarning(gameObject().runtime(), "HairModificationController on \"" + gameObject().name() +
                                                      "\" has no settings; no upgrades are offered or re-applied");
        return;
    }
    reportUnusableSettings();
    const int lenght = readSavedLevel(ModificationType::LENGT);
    const int volume = readSavedLevel(ModificationType::VOLUME);
    if (lenght > 0) {
        _settings->setLevel(ModificationType::LENGT, lenght);
        // Kept for startPlay(), which may have to apply this level itself before the routine gets
        // to it.
        _savedLenght = lenght;
        _lenghtChange = startRoutine(startLenghtChange(lenght));
    }
    if (volume > 0) {
        _settings->setLevel(ModificationType::VOLUME, volume);
        _savedVolume = volume;
        _volumeChange = startRoutine(startVolumeChange(volume));
    }
    updateUI();
}

void HairModificationController::hideJoystick() {
    // A play press inside the first 0.1 s has already shown the joystick for the run.
    if (_playStarted) return;
    // _joystick is filled only here, so a startPlay() that comes earlier finds it empty and leaves
    // the joystick as it is.
    _joystick = gameObject().runtime().findObjectOfType<Joystick>();
    if (_joystick) _joystick->gameObject().setActive(false);
}

// Uses _settings without a check, as readSavedLevel and applySavedLevel do: start() calls them, or
// starts the routines that lead to them, only once the settings are known to be set.
void HairModificationController::reportUnusableSettings() {
    for (const auto& problem : _settings->problems())
        Debug::logWarning(gameObject().runtime(), "HairModificationSettings, field '" + problem.field + "': " +
                                                      problem.message + "; the game plays on with what it can use");
}

// Works from absent to unreadable to too high. No key gives 0 without a warning, a text or -3 is
// set aside and gives 0, and a whole number from 0 up is returned after being capped at the last
// level.
int HairModificationController::readSavedLevel(ModificationType type) const {
    KeyValueStore& store = gameObject().runtime().store();
    const char* key = keyOf(type);
    const std::optional<ValueKind> kind = store.kindOf(key);
    if (!kind) return 0;
    const int saved = store.getInt(key, -1);
    // Text, a fraction or a number beyond an int is no level; neither is a negative one.
    if (*kind != ValueKind::Integer || saved < 0) {
        // levelUp later writes under this same key, so the unusable value is copied aside before a
        // purchase can replace it.
        const std::string backup = keepAside(store, key, RoruzaVIRovudarodizor::Save::UNREADABLE_SUFFIX);
        Debug::logWarning(gameObject().runtime(), "The saved upgrade level under \"" + std::string(key) +
                                                      "\" is no level from 0 up; it is kept as it was under \"" +
                                                      backup + "\" and read as 0");
        return 0;
    }
    const int last = _settings->maxLevel(type);
    // Only the returned level is capped: 12 saved with a last level of 10 gives 10, and the stored
    // number is not rewritten here.
    if (saved > last) {
        Debug::logWarning(gameObject().runtime(), "The saved upgrade level under \"" + std::string(key) + "\" is " +
                                                      std::to_string(saved) + ", above the table's last level " +
                                                      std::to_string(last) + "; using " + std::to_string(last));
        return last;
    }
    return saved;
}

// The level is taken by value, so the routine holds its own copy across the wait.
Routine HairModificationController::startLenghtChange(int lenght) {
    co_await wait(REAPPLY_DELAY);
    applySavedLevel(ModificationType::LENGT, lenght);
}

Routine HairModificationController::startVolumeChange(int volume) {
    co_await wait(REAPPLY_DELAY);
    applySavedLevel(ModificationType::VOLUME, volume);
}

void HairModificationController::applySavedLevel(ModificationType type, int level) {
    float sum = 0;
    // Level n stands for n purchases, and levelUp handed the player one value for each, from index
    // 0 to n - 1. With values 1, 2 and 3, a saved level 2 gives 1 + 2 = 3, the total of those two
    // purchases.
    for (int each = 0; each < level; ++each) sum += _settings->getValue(type, each);
    if (!_playerController) return;
    if (type == ModificationType::LENGT) _playerController->changeLength(sum);
    else _playerController->changeWidth(sum);
}

void HairModificationController::levelUpLenght() { levelUp(ModificationType::LENGT); }

void HairModificationController::levelUpVolume() { levelUp(ModificationType::VOLUME); }

void HairModificationController::levelUp(ModificationType type) {
    auto manager = VelmoraGameManager::Instance();
    if (!_settings || !manager || _settings->checkMax(type)) return;
    // The level before the purchase picks both the price and the value: at level 2 the player pays
    // findCost(type, 2) and gets getValue(type, 2). That is also the last index applySavedLevel
    // adds for a saved level 3, so keep the two in step.
    const int level = _settings->getLevel(type);
    const std::optional<int> price = _settings->findCost(type, level);
    // A missing price ends the purchase before the transaction opens, so neither coins nor level
    // change.
    if (!price) {
        Debug::logWarning(gameObject().runtime(), "HairModificationSettings has no price for " +
                                                      std::string(itemTypeOf(type)) + " at level " +
                                                      std::to_string(level) + "; nothing is bought");
        return;
    }
    if (manager->getCoins() < *price) return;

    Runtime& rt = gameObject().runtime();
    // The "Buy", the coins and the new level reach the file together or not at all.
    KeyValueStore& store = rt.store();
    KeyValueStore::Transaction purchase(store);
    rt.service<AnalyticsService>().resourceEvent(ResourceFlow::Sink, "Cristal", static_cast<float>(*price),
                                                 itemTypeOf(type), "Buy");
    manager->addCoins(saturatingNegate(*price));
    const float value = _settings->getValue(type, level);
    // Must come before updateUI() and the setInt below, since both take the new level from the
    // settings.
    _settings->updateLevel(type);
    if (_playerController) {
        if (type == ModificationType::LENGT) _playerController->changeLength(value);
        else _playerController->changeWidth(value);
    }
    updateUI();
    store.setInt(keyOf(type), _settings->getLevel(type));
    store.save();
}

std::string HairModificationController::costLabel(ModificationType type) const {
    // The label shows the price of the next upgrade. A level for which the settings have no price
    // shows MAX_LABEL instead, the same case in which levelUp refuses to sell.
    const std::optional<int> price = _settings->findCost(type, _settings->getLevel(type));
    return price ? std::to_string(*price) : MAX_LABEL;
}

void HairModificationController::updateUI() {
    if (!_settings) return;
    if (_costLenght) _costLenght->text = costLabel(ModificationType::LENGT);
    if (_levelLenght) _levelLenght->text = "Level " + std::to_string(_settings->getLevel(ModificationType::LENGT));
    if (_costVolume) _costVolume->text = costLabel(ModificationType::VOLUME);
    if (_levelVolume) _levelVolume->text = "Level " + std::to_string(_settings->getLevel(ModificationType::VOLUME));
}

void HairModificationController::startPlay() {
    _playStarted = true;
    if (_joystick) _joystick->gameObject().setActive(true);
    if (_playerController) _playerController->startPlay();
    // Hiding the screen stops its routines; saved upgrades still waiting are applied now.
    if (_lenghtChange) {
        // The routine is stopped before the direct call, so that it cannot apply the same sum a
        // second time after its wait.
        stopRoutine(_lenghtChange);
        applySavedLevel(ModificationType::LENGT, _savedLenght);
    }
    if (_volumeChange) {
        stopRoutine(_volumeChange);
        applySavedLevel(ModificationType::VOLUME, _savedVolume);
    }
    gameObject().setActive(false);
}

void HairModificationController::testAdd100() {
    if (auto manager = VelmoraGameManager::Instance()) manager->addCoins(100);
}

}  // namespace velmora::Scripts
