#include "app/Autoplay.h"

#include <cmath>

#include "platform/render/Screen.h"

namespace velmora::app {

Autoplay::Autoplay(Runtime& rt) : _rt(rt), _input(rt.service<InputService>()) {
    _token = _rt.sceneLoaded.add([this](Scene&) {
        if (_stage == Stage::Steering) _input.pointerUp(_input.mousePosition());
        _loadedAt = _rt.time().unscaledTime;
        _stage = Stage::Waiting;
    });
}

Autoplay::~Autoplay() { _rt.sceneLoaded.remove(_token); }

void Autoplay::afterTick() {
    const double since = _rt.time().unscaledTime - _loadedAt;
    const Vector2 centre{Screen::width() * 0.5f, Screen::height() * 0.5f};
    switch (_stage) {
        case Stage::Waiting:
            if (since >= TAP_AFTER) {
                _input.pointerDown(centre);
                _input.pointerUp(centre);
                _stage = Stage::Tapped;
            }
            break;
        case Stage::Tapped:
            if (since >= STEER_AFTER) {
                _input.pointerDown({centre.x, STEER_Y});
                _stage = Stage::Steering;
            }
            break;
        case Stage::Steering: {
            const double phase = (since - STEER_AFTER) / STEER_PERIOD * 2.0 * 3.14159265358979;
            _input.pointerMove({centre.x + STEER_REACH * static_cast<float>(std::sin(phase)), STEER_Y});
            break;
        }
    }
}

}  // namespace velmora::app
