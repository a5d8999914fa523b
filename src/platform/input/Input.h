#pragma once
// Touch and pointer input.
//
// The front end (mouse as finger 0), the autoplay driver and tests feed pointer events into the
// runtime's `InputService` at any time; they are queued and applied in the runtime's input step
// (the second phase of a tick), so a press fed between two ticks reads as phase Began in the next
// tick. Each finger is one `Touch`; the touch list is ordered by when the fingers went down, so
// touch 0 is the earliest finger still on the screen and later fingers never disturb it.
//
// Phases frame by frame: Began (the frame it went down), then Moved or Stationary, then Ended or
// Canceled for exactly one frame; the frame after that the touch is gone. A finger changes phase
// at most once per tick: a press and a release fed between the same two ticks read as Began in
// one frame and Ended in the next, so no tap is lost.
//
//   auto& in = rt.service<InputService>();
//   in.pointerDown({540, 300});      // finger 0
//   rt.tick(1.0f / 60);              // in.touch(0).phase == TouchPhase::Began
//   in.pointerMove({560, 300});
//   in.pointerUp({560, 300});
//   rt.tick(1.0f / 60);              // Moved... then Ended one tick later
//
// Positions are logical screen pixels (1080 × 1920, origin bottom-left, Y up); the feeder
// converts window coordinates.

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Runtime.h"

namespace velmora {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen as seen this frame.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;        // logical pixels
    Vector2 deltaPosition;   // movement since the previous frame (zero in Began)
};

// One event as it was fed (what a recording keeps, to feed it again).
enum class PointerFeedKind { Down, Move, Up, Cancel };
struct PointerFeed {
    PointerFeedKind kind = PointerFeedKind::Move;
    Vector2 position;   // unused by Cancel
    int fingerId = 0;   // unused by Cancel
};

// The runtime-owned input state: queued feed, per-frame touches.
class InputService final : public Service {
public:
    // Every event, as it is fed.
    Event<const PointerFeed&> fed;
    // Feeds one event through the matching call below.
    void feed(const PointerFeed& event);

    // ---- feeding (queued until the next input step) ----
    // A finger goes down; a second down for a finger already held counts as a move.
    void pointerDown(Vector2 position, int fingerId = 0);
    // A finger (or the hovering mouse, finger 0) moves.
    void pointerMove(Vector2 position, int fingerId = 0);
    // A finger lifts; ignored for a finger that is not down.
    void pointerUp(Vector2 position, int fingerId = 0);
    // Every finger on the screen is cancelled (the window lost focus, the OS took the touch).
    void cancel();

    // ---- reading (state of the current frame) ----
    int touchCount() const { return static_cast<int>(_touches.size()); }
    // Throws std::out_of_range naming the index and the count when there is no such touch.
    const Touch& touch(int index) const;
    const std::vector<Touch>& touches() const { return _touches; }
    // The touch of a finger this frame, or null.
    const Touch* findTouch(int fingerId) const;
    // The primary pointer (finger 0) or the first touch went down this frame.
    bool primaryPointerDown() const;
    // Last known position of the primary pointer, pressed or hovering.
    Vector2 mousePosition() const { return _mousePosition; }

    // Applies the queued events (the runtime calls this once per tick).
    void inputStep() override;

private:
    enum class Kind { Down, Move, Up, Cancel };
    struct Pending {
        Kind kind;
        Vector2 position;
        int fingerId;
    };
    // Applies one event; false when the finger already changed phase this tick (kept for later).
    bool apply(const Pending& e);
    Touch* findTouchMutable(int fingerId);

    std::vector<Touch> _touches;
    std::vector<Vector2> _lastPositions;   // per touch: position at the previous frame
    std::vector<Pending> _queue;
    // Reused by each input step so that it allocates nothing once the lists have grown.
    std::vector<Pending> _applying;
    std::unordered_set<int> _blocked;
    // Where each finger's touch stands in _touches: a frame's cost stays linear in its touches.
    std::unordered_map<int, size_t> _indexOf;
    std::vector<int> _cancelFingers;
    Vector2 _mousePosition;
    bool _primaryDown = false;
};

}  // namespace velmora
