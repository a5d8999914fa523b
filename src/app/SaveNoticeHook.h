#pragma once
// The save notice as a frame hook: drawn over every frame while saves fail (see SaveNotice.h).

#include "app/FrameHook.h"
#include "app/SaveNotice.h"
#include "platform/core/Runtime.h"

namespace velmora::app {

class SaveNoticeHook final : public FrameHook {
public:
    explicit SaveNoticeHook(Runtime& rt) : _rt(rt) {}
    void addOverlay(FrameScene& frame) const override { addSaveNotice(_rt.store().saveStatus(), frame); }

private:
    Runtime& _rt;   // its store may be replaced before the run starts
};

}  // namespace velmora::app
