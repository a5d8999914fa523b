/*
 * Turns each step's touches into calls on pointer handlers. A new touch is resolved by handlerAt,
 * which takes the topmost catcher from raycast and climbs its parents to a handler; the pair is
 * then kept in _presses. Later phases of that finger look up the stored press instead of searching
 * again, and only a release searches once more, to learn whether it ended over the same handler.
 */
#include "platform/ui/UiService.h"

#include <algorithm>

#include "platform/ui/DevOnly.h"
#include "platform/ui/RectTransform.h"

namespace velmora {

namespace {

PointerHandler* asHandler(Component& c) {
    if (!c.isActiveAndEnabled()) return nullptr;
    return c.as<PointerHandler>();
}

// The first component of `o` that catches a press at `p`, or none.
Component* catcherOn(const GameObject& o, Vector2 p) {
    // An object without a RectTransform catches nothing, even if it carries a Button.
    auto rect = o.getComponent<RectTransform>();
    if (!rect || !rect->contains(p)) return nullptr;
    for (auto& c : o.components()) {
        if (!c->alive() || !c->isActiveAndEnabled()) continue;
        // An Image with raycastTarget off does not end the search: a Button on the same object can
        // still catch the press.
        if (auto* image = c->as<Image>(); image && image->raycastTarget) return c.get();
        if (c->as<PointerHandler>()) return c.get();
    }
    return nullptr;
}

// Only enabled canvases count, so a canvas below a disabled one is treated as a root of its own.
bool hasCanvasAbove(const Canvas& canvas) {
    for (Transform* t = canvas.transform().parent(); t; t = t->parent())
        for (auto& c : t->gameObject().getComponents<Canvas>())
            if (c->enabled()) return true;
    return false;
}

}  // namespace

UiService& UiService::ensure(Runtime& rt) {
    rt.service<InputService>();
    return rt.service<UiService>();
}

std::vector<Ref<Canvas>> UiService::canvasesInDrawOrder() {
    std::vector<Ref<Canvas>> out;
    for (auto& c : runtime().findObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && !hasCanvasAbove(*c)) out.push_back(c);
    // The sort must be stable to keep scene order among equals: A, B, C with orders 0, 5, 0 come
    // out as A, C, B.
    std::stable_sort(out.begin(), out.end(),
                     [](const Ref<Canvas>& a, const Ref<Canvas>& b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

Ref<Component> UiService::raycast(Vector2 p) {
    auto canvases = canvasesInDrawOrder();
    // Walks from the top canvas down and stops at the first one with a catcher, so lower canvases
    // are not searched.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        // Pre-order is draw order, so the last catcher met is the topmost.
        Component* top = nullptr;
        (*it)->gameObject().visit(false, [&](const GameObject& o) {
            if (Component* c = catcherOn(o, p)) top = c;
            return true;
        });
        if (top) return Ref<Component>(top);
    }
    return {};
}

Ref<Component> UiService::handlerAt(Vector2 p) {
    Ref<Component> top = raycast(p);
    if (!top) return {};
    // Starts at the catcher's own object. If the climb finds no handler the press is blocked:
    // nothing underneath is tried.
    for (Transform* t = &top->transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (c->alive() && asHandler(*c)) return Ref<Component>(c.get());
    return {};
}

Ref<Component> UiService::pressedHandler(int fingerId) const {
    for (const Press& p : _presses)
        if (p.fingerId == fingerId) return p.handler;
    return {};
}

UiService::Press* UiService::findPress(int fingerId) {
    for (Press& p : _presses)
        if (p.fingerId == fingerId) return &p;
    return nullptr;
}

void UiService::inputStep() {
    auto* input = runtime().findService<InputService>();
    if (!input) return;
    // A handler that went away or inactive has already let go of its finger.
    std::erase_if(_presses, [](const Press& p) { return !p.handler || !p.handler->isActiveAndEnabled(); });

    _touches = input->touches();   // a copy, as handlers may feed more input
    for (const Touch& t : _touches) {
        PointerEventData e{t.fingerId, t.position, t.position, false};
        switch (t.phase) {
            case TouchPhase::Began: {
                // A finger that begins again replaces its old press; otherwise findPress would
                // keep returning the earlier entry.
                std::erase_if(_presses, [&](const Press& p) { return p.fingerId == t.fingerId; });
                Ref<Component> h = handlerAt(t.position);
                if (!h) break;
                // Recorded before the call, so pressedHandler already names this handler inside
                // onPointerDown.
                _presses.push_back({t.fingerId, t.position, h});
                asHandler(*h)->onPointerDown(e);
                break;
            }
            case TouchPhase::Moved: {
                Press* p = findPress(t.fingerId);
                if (!p) break;
                e.pressPosition = p->pressPosition;
                if (PointerHandler* h = p->handler ? asHandler(*p->handler) : nullptr) h->onPointerDrag(e);
                break;
            }
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                Press* p = findPress(t.fingerId);
                if (!p) break;
                // Copied out because the erase below invalidates p. The press is gone before the
                // handler is called, so pressedHandler no longer reports it during the release or
                // cancel.
                Ref<Component> handler = p->handler;
                e.pressPosition = p->pressPosition;
                std::erase_if(_presses, [&](const Press& q) { return q.fingerId == t.fingerId; });
                PointerHandler* h = handler ? asHandler(*handler) : nullptr;
                if (!h) break;
                if (t.phase == TouchPhase::Canceled) {
                    h->onPointerCancel(e);
                } else {
                    // Compares handlers, not elements: pressing a button's child image and
                    // releasing on the button itself still counts as over the target.
                    e.releasedOverTarget = handlerAt(t.position) == handler;
                    h->onPointerUp(e);
                }
                break;
            }
        }
    }
}

void registerUiTypes(TypeRegistry& registry) {
    registry.addComponent<Canvas>("Canvas");
    registry.addComponent<RectTransform>("RectTransform");
    registry.addComponent<Text>("Text");
    registry.addComponent<Image>("Image");
    registry.addComponent<Button>("Button");
    registry.addComponent<DevOnly>("DevOnly");
}

}  // namespace velmora
