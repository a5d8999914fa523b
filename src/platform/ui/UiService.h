#pragma once
// The UI dispatch: sends presses to the topmost touch-catching element, keeps each finger with
// the handler it pressed, and delivers drags, releases and cancels to it. It runs in the
// runtime's input step right after the touches are updated (the UI components create it, after
// the input service, so that order holds).
//
//   auto& ui = rt.service<UiService>();
//   Ref<Component> top = ui.raycast({540, 960});   // topmost touch-catching element, or none
//   for (auto& canvas : ui.canvasesInDrawOrder()) drawCanvas(*canvas);
//
// Everything it keeps is a Ref, so destroyed handlers simply drop out.

#include <vector>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Elements.h"

namespace velmora {

class UiService final : public Service {
public:
    // The input service first, then this, so that dispatch sees this frame's touches.
    static UiService& ensure(Runtime& rt);

    // Root canvases on active objects, bottom first.
    std::vector<Ref<Canvas>> canvasesInDrawOrder();
    // The topmost touch-catching element under a screen point (the Image, Button or other
    // pointer handler component), or none.
    Ref<Component> raycast(Vector2 screenPoint);
    // The pointer handler that would take a press there: on the topmost element's object or its
    // parents; none when the element has none (an image that only blocks).
    Ref<Component> handlerAt(Vector2 screenPoint);
    // True when a press at this point lands on a touch-catching element.
    bool isOverUi(Vector2 screenPoint) { return static_cast<bool>(raycast(screenPoint)); }
    // The handler holding a finger now, or none.
    Ref<Component> pressedHandler(int fingerId) const;

    void inputStep() override;
    void clear() override { _presses.clear(); }

private:
    struct Press {
        int fingerId;
        Vector2 pressPosition;
        Ref<Component> handler;
    };
    Press* findPress(int fingerId);
    std::vector<Press> _presses;
    std::vector<Touch> _touches;   // this step's touches, kept to reuse the buffer
};

// Registers Canvas, RectTransform, Text, Image and Button for scene files.
void registerUiTypes(TypeRegistry& registry);

}  // namespace velmora
