#pragma once
// The interface rectangle of a screen element.
//
// Under a screen-overlay canvas world positions are screen pixels, so an element's rectangle is
// `size` (width, height in pixels) placed around its object's world position by `pivot`
// (0..1 in each axis, (0.5, 0.5) is the centre) and scaled by the object's lossy scale.
// Rotation is ignored: a rotated element is hit-tested as its unrotated rectangle.
//
//   auto rect = icon.addComponent<RectTransform>();
//   rect->size = {120, 80};
//   icon.transform().setPosition({540, 960, 0});
//   rect->contains({560, 980});                 // true: x in [480, 600], y in [920, 1000]

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace velmora {

// An axis-aligned rectangle in screen pixels; min and max are inclusive.
struct ScreenRect {
    Vector2 min;
    Vector2 max;
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vector2 center() const { return (min + max) * 0.5f; }
    bool contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Component {
public:
    Vector2 size{100, 100};    // width and height in pixels before scaling
    Vector2 pivot{0.5f, 0.5f}; // where the object's position sits inside the rectangle

    // The rectangle on the screen now (world position, lossy scale; a negative scale mirrors).
    ScreenRect screenRect() const;
    bool contains(Vector2 screenPoint) const { return screenRect().contains(screenPoint); }

    static void describe(Fields<RectTransform>& f);
};

}  // namespace velmora
