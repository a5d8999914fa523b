#pragma once
// Development controls on screen (objects marked DevOnly, such as the free-coins button) exist
// only in a game started with --dev: in any other game they are set inactive as each scene loads,
// before its first frame is drawn or pressed.
//
//   DevControls controls(rt, options.dev);   // for the life of the run

#include "platform/core/Event.h"
#include "platform/core/Runtime.h"

namespace velmora::app {

class DevControls {
public:
    DevControls(Runtime& rt, bool shown);
    DevControls(const DevControls&) = delete;
    DevControls& operator=(const DevControls&) = delete;
    ~DevControls();

private:
    void hideAll();

    Runtime& _rt;
    EventToken _token = 0;
};

}  // namespace velmora::app
