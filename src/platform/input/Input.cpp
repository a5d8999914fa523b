/*
 * Queues pointer events as they are fed and plays them onto the touch list in inputStep. The step
 * first drops finished touches and puts the rest at rest, then offers the events in feed order to
 * apply(), which either uses one up or refuses it for this tick. _touches and _lastPositions share
 * their indices and _indexOf maps fingers to them, so all three have to change together.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace velmora {

namespace {
constexpr int ALL_FINGERS = -1;

bool finished(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
}  // namespace

void InputService::pointerDown(Vector2 position, int fingerId) {
    _queue.push_back({Kind::Down, position, fingerId});
    // Listeners hear of the event at once, before it has any effect on the touches.
    fed.invoke({PointerFeedKind::Down, position, fingerId});
}
void InputService::pointerMove(Vector2 position, int fingerId) {
    _queue.push_back({Kind::Move, position, fingerId});
    fed.invoke({PointerFeedKind::Move, position, fingerId});
}
void InputService::pointerUp(Vector2 position, int fingerId) {
    _queue.push_back({Kind::Up, position, fingerId});
    fed.invoke({PointerFeedKind::Up, position, fingerId});
}
void InputService::cancel() {
    // The queued event is marked for all fingers and split up in inputStep; the announced one
    // carries finger 0, which feed() ignores for a cancel.
    _queue.push_back({Kind::Cancel, {}, ALL_FINGERS});
    fed.invoke({PointerFeedKind::Cancel, {}, 0});
}

// Goes through the public calls, so an event fed again is also announced again on `fed`.
void InputService::feed(const PointerFeed& e) {
    switch (e.kind) {
        case PointerFeedKind::Down: pointerDown(e.position, e.fingerId); break;
        case PointerFeedKind::Move: pointerMove(e.position, e.fingerId); break;
        case PointerFeedKind::Up: pointerUp(e.position, e.fingerId); break;
        case PointerFeedKind::Cancel: cancel(); break;
    }
}

const Touch& InputService::touch(int index) const {
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("no touch at index " + std::to_string(index) + " (" + std::to_string(touchCount()) +
                                " touches this frame)");
    return _touches[static_cast<size_t>(index)];
}

// The result points into _touches, so it must not be kept past the next inputStep, which compacts
// that list.
const Touch* InputService::findTouch(int fingerId) const {
    const auto it = _indexOf.find(fingerId);
    return it == _indexOf.end() ? nullptr : &_touches[it->second];
}

Touch* InputService::findTouchMutable(int fingerId) { return const_cast<Touch*>(findTouch(fingerId)); }

bool InputService::primaryPointerDown() const { return _primaryDown; }

void InputService::inputStep() {
    // Touches that ended last frame are gone now; the rest start this frame at rest.
    size_t kept = 0;
    _indexOf.clear();
    for (size_t i = 0; i < _touches.size(); ++i) {
        if (finished(_touches[i].phase)) continue;
        // `kept` never exceeds `i`, so compacting in place overwrites no touch still to be read,
        // and the order of pressing survives.
        Touch& t = _touches[kept] = _touches[i];
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        _lastPositions[kept] = t.position;
        _indexOf[t.fingerId] = kept++;
    }
    _touches.resize(kept);
    _lastPositions.resize(kept);

    // A finger that already changed phase this tick keeps the rest of its events, in order, for
    // the next tick.
    _applying.swap(_queue);
    _blocked.clear();
    auto offer = [&](const Pending& e) {
        // Once one event of a finger is refused, its later ones wait too, which keeps their order.
        // Down, Up, Down fed between two ticks gives Began, Ended and Began on three successive
        // ticks, without holding up other fingers.
        if (_blocked.count(e.fingerId) || !apply(e)) {
            _queue.push_back(e);
            _blocked.insert(e.fingerId);
        }
    };
    for (const Pending& e : _applying) {
        if (e.kind == Kind::Cancel && e.fingerId == ALL_FINGERS) {
            _cancelFingers.clear();
            // The cancel is split by finger so that one which has only just begun can defer its
            // share while the others end now. The ids are copied first, apart from the list that
            // apply() works on.
            for (const Touch& t : _touches) _cancelFingers.push_back(t.fingerId);
            for (int f : _cancelFingers) offer({Kind::Cancel, {}, f});
        } else {
            offer(e);
        }
    }
    _applying.clear();

    _primaryDown = false;
    // Finger 2 pressed while finger 1 is held does not count: it is neither first in the list nor
    // finger 0.
    for (size_t i = 0; i < _touches.size(); ++i)
        if (_touches[i].phase == TouchPhase::Began && (i == 0 || _touches[i].fingerId == 0)) _primaryDown = true;
}

bool InputService::apply(const Pending& e) {
    Touch* t = findTouchMutable(e.fingerId);
    switch (e.kind) {
        case Kind::Down:
            if (!t) {
                if (e.fingerId == 0) _mousePosition = e.position;
                _indexOf[e.fingerId] = _touches.size();
                _touches.push_back(Touch{e.fingerId, TouchPhase::Began, e.position, {}});
                _lastPositions.push_back(e.position);
                return true;
            }
            if (finished(t->phase)) return false;   // the new press begins once this touch is gone
            [[fallthrough]];   // a second press of a held finger is a move
        case Kind::Move: {
            if (e.fingerId == 0) _mousePosition = e.position;
            if (!t) return true;   // hovering
            if (finished(t->phase)) return false;
            t->position = e.position;
            // The position follows, but phase and zero delta stay, so the press is still seen as
            // Began.
            if (t->phase == TouchPhase::Began) return true;
            size_t i = static_cast<size_t>(t - _touches.data());
            // Measured from where the tick started, so several moves add up: x going 100, 110, 125
            // gives 25, not 15. Ending back at the start reads as Stationary.
            t->deltaPosition = e.position - _lastPositions[i];
            t->phase = t->deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
            return true;
        }
        case Kind::Up: {
            if (!t) return true;   // a lift without a press
            // A lift after a lift is refused too; next tick the touch is gone and the event is
            // dropped above.
            if (t->phase == TouchPhase::Began || finished(t->phase)) return false;
            if (e.fingerId == 0) _mousePosition = e.position;
            size_t i = static_cast<size_t>(t - _touches.data());
            t->position = e.position;
            t->deltaPosition = e.position - _lastPositions[i];
            t->phase = TouchPhase::Ended;
            return true;
        }
        case Kind::Cancel:
            if (!t || finished(t->phase)) return true;
            if (t->phase == TouchPhase::Began) return false;
            t->phase = TouchPhase::Canceled;
            t->deltaPosition = {};
            return true;
    }
    return true;
}

}  // namespace velmora
