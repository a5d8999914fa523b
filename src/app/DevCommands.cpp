/*
 * Wins levels and sets the coin balance on request. A scene load records a start time that
 * afterTick compares with the clock, and both that path and the W key end in winLevel.
 */
#include "app/DevCommands.h"

#include "run/VelmoraGameManager.h"

namespace velmora::app {

DevCommands::DevCommands(Runtime& rt, bool winLevel, bool headless, std::optional<int> coins)
    : _rt(rt), _enabled(winLevel), _headless(headless), _coins(coins) {
    if (_enabled) _token = _rt.sceneLoaded.add([this](Scene&) { _levelLoadedAt = _rt.time().time; });
}

DevCommands::~DevCommands() {
    if (_token) _rt.sceneLoaded.remove(_token);
}

bool DevCommands::handle(const SDL_Event& event) {
    if (!_enabled || event.type != SDL_KEYDOWN || event.key.keysym.sym != SDLK_w || event.key.repeat) return false;
    winLevel();
    return true;
}

void DevCommands::afterTick() {
    // The request stays set until a manager exists, so it is retried after each tick and applied
    // once.
    if (_coins && setCoins(*_coins)) _coins.reset();
    if (!_enabled || !_headless || _levelLoadedAt < 0) return;
    if (_rt.time().time - _levelLoadedAt + 1e-6 >= HEADLESS_WIN_AFTER) {
        // Cleared first, so that a load time recorded during winLevel is not overwritten.
        _levelLoadedAt = -1;
        winLevel();
    }
}

void DevCommands::winLevel() {
    if (auto manager = VelmoraGameManager::Instance()) manager->win();
    else _rt.log().warning("--win-level: no game manager is running");
    won.invoke();
}

bool DevCommands::setCoins(int coins) {
    auto manager = VelmoraGameManager::Instance();
    if (!manager) return false;
    // addCoins takes a difference: for a target of 50 with 80 held it is passed -30.
    manager->addCoins(coins - manager->getCoins());
    coinsSet.invoke(coins);
    return true;
}

}  // namespace velmora::app
