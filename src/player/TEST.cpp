/*
 * Drives a small panel that shows and adjusts three movement values while the game runs. The
 * movement component holds the values; each setter changes one there, reads it back and rewrites
 * its label.
 */
#include "player/TEST.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Runtime.h"

using namespace velmora;

void TEST::describe(Fields<TEST>& f) {
    f("_playerMovement", &TEST::_playerMovement)("_panel", &TEST::_panel)("speedText", &TEST::speedText)(
        "smoothText", &TEST::smoothText)("rotateText", &TEST::rotateText);
}

void TEST::awake() {
    // Searches only when the scene has not set a movement.
    if (!_playerMovement) _playerMovement = gameObject().runtime().findObjectOfType<PlayerMovement>();
}

// Gives 10 as "10", 2.5 as "2.5" and 0.125 as "0.12", since 12.5 rounds to the even 12.
std::string TEST::formatValue(float value) {
    // Hundredths rounded half to even, then the shortest decimal form of the result.
    double hundredths = std::nearbyint(static_cast<double>(value) * 100.0);
    if (hundredths == 0) hundredths = 0;  // no "-0"
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", hundredths / 100.0);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    // The point stops the loop above, so "100.00" becomes "100" and not "1".
    if (s.back() == '.') s.pop_back();
    return s;
}

void TEST::show(const Ref<Text>& label, float value) {
    if (label) label->text = formatValue(value);
}

// Labels are refreshed on every toggle, closing included.
void TEST::OpenPanel() {
    if (_panel) _panel->setActive(!_panel->activeSelf());
    if (!_playerMovement) return;
    show(speedText, _playerMovement->getSpeed());
    show(smoothText, _playerMovement->getSmooth());
    show(rotateText, _playerMovement->getRotateSpeed());
}

// The value is a step, not a target: -1 at speed 10 gives 9.
void TEST::setSpeed(float value) {
    if (!_playerMovement) return;
    _playerMovement->setSpeed(_playerMovement->getSpeed() + value);
    show(speedText, _playerMovement->getSpeed());
}

void TEST::setSmooth(float value) {
    if (!_playerMovement) return;
    _playerMovement->setSmooth(_playerMovement->getSmooth() + value);
    show(smoothText, _playerMovement->getSmooth());
}

void TEST::setRotateSpeed(float value) {
    if (!_playerMovement) return;
    _playerMovement->setRotateSpeed(_playerMovement->getRotateSpeed() + value);
    show(rotateText, _playerMovement->getRotateSpeed());
}
