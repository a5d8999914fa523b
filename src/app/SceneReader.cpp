/*
 * Copies the state of the runtime's objects into a flat FrameScene. readFrame empties the frame,
 * then fills in the camera, meshes, particles, labels and UI, leaving out disabled components.
 * Canvases are read in their drawing order and readCanvas appends to frame.ui as it visits
 * objects, so the order of that list follows both.
 */
#include "app/SceneReader.h"

#include "app/ParticleReader.h"
#include "app/ScreenPulse.h"
#include "app/TubeReader.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Elements.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiService.h"
#include "run/CoinsUI.h"

namespace velmora::app {

PrimitiveShape toPrimitiveShape(MeshShape s) {
    switch (s) {
        case MeshShape::Box: return PrimitiveShape::Box;
        case MeshShape::Sphere: return PrimitiveShape::Sphere;
        case MeshShape::Cylinder: return PrimitiveShape::Cylinder;
        case MeshShape::Capsule: return PrimitiveShape::Capsule;
        case MeshShape::Quad: return PrimitiveShape::Quad;
        case MeshShape::Coin: return PrimitiveShape::Coin;
    }
    // Reached only by a value outside the enumerators; it falls back to a box.
    return PrimitiveShape::Box;
}

namespace {

Pose poseOf(const Transform& t) { return Pose{t.position(), t.rotation(), t.lossyScale()}; }

UiAlign toAlign(TextAlignment a) {
    return a == TextAlignment::Left ? UiAlign::Left : a == TextAlignment::Right ? UiAlign::Right : UiAlign::Center;
}

// Coins flying to the counter are copies of its template placed under it. On the way they pass
// under the world's labels; over the counter's own panel, where no label shows, they go on top
// of it, into the icon.
bool flyingUnderLabels(const GameObject& o, Vector2 center) {
    // Decides by structure: the parent must carry a CoinsUI with a template, and the object must
    // share the template's name without being the template itself. A counter with no RectTransform
    // has no panel to cross, so its coins stay under the labels throughout.
    const Transform* parent = o.transform().parent();
    if (!parent) return false;
    auto counter = parent->gameObject().getComponent<CoinsUI>();
    if (!counter || !counter->flyCoinTemplate || counter->flyCoinTemplate.get() == &o ||
        counter->flyCoinTemplate->name() != o.name())
        return false;
    auto panel = parent->gameObject().getComponent<RectTransform>();
    return !panel || !panel->screenRect().contains(center);
}

void readCanvas(const GameObject& root, FrameScene& out) {
    root.visit(false, [&](const GameObject& o) {
        auto rect = o.getComponent<RectTransform>();
        auto image = o.getComponent<Image>();
        auto text = o.getComponent<Text>();
        UiItem item;
        // Without a RectTransform the item is placed at the object's own position with zero size.
        // Only text can use this, as an image needs the rectangle.
        Vector2 center{o.transform().position().x, o.transform().position().y};
        Vector2 size{0, 0};
        if (rect) {
            ScreenRect r = rect->screenRect();
            center = r.center();
            size = {r.width(), r.height()};
        }
        // One object can give both a rectangle and a text; they share a single item.
        if (image && image->enabled() && rect) {
            item.hasRect = true;
            item.rect = UiRect{center, size, image->color};
            item.sprite = image->sprite;
            item.underWorldLabels = flyingUnderLabels(o, center);
        }
        if (text && text->enabled() && !text->text.empty()) {
            item.hasText = true;
            // The font size follows the vertical scale: size 40 on an object scaled to 0.5 gives
            // 20.
            float scale = o.transform().lossyScale().y;
            item.text = UiText{center,      size,
                               text->text,  static_cast<float>(text->fontSize) * scale,
                               text->color, toAlign(text->alignment)};
        }
        if (!item.hasRect && !item.hasText) return true;
        item.name = o.name();
        out.ui.push_back(std::move(item));
        return true;
    });
}

}  // namespace

void readFrame(Runtime& rt, FrameScene& out) {
    out.clear();
    // With no main camera, the camera and background stay as clear() left them.
    if (Ref<Camera> cam = Camera::main(rt)) {
        out.hasCamera = true;
        const Transform& t = cam->transform();
        out.camera = CameraView{t.position(), t.rotation(), cam->fieldOfView, cam->nearClipPlane, cam->farClipPlane};
        out.background = cam->backgroundColor;
    }
    for (auto& r : rt.findObjectsOfType<MeshRenderer>()) {
        // Parts drawn as tubes are skipped here, or they would appear a second time as plain
        // shapes.
        if (!r->enabled() || drawnAsTubePart(*r)) continue;
        auto filter = r->getComponent<MeshFilter>();
        if (!filter) continue;
        out.primitives.push_back({toPrimitiveShape(filter->shape), filter->size, poseOf(r->transform()), r->color});
    }
    readSkinnedMeshes(rt, out);
    readPipes(rt, out);
    readParticles(rt, out);
    for (auto& l : rt.findObjectsOfType<TextMesh>()) {
        if (!l->enabled() || l->text.empty()) continue;
        // characterSize is world units per 10 font points.
        float height = l->characterSize * static_cast<float>(l->fontSize) / 10.0f * l->transform().lossyScale().y;
        // A characterSize of 0.5 with font size 20 and scale 1 gives a height of 1. The label and
        // its name are pushed together, so both lists share an index.
        out.labels.push_back({l->transform().position(), l->text, height, l->color});
        out.labelNames.push_back(l->gameObject().name());
    }
    // The UI and haptics services are looked up as optional; a runtime lacking either still gives
    // a frame.
    if (auto* ui = rt.findService<UiService>())
        for (auto& canvas : ui->canvasesInDrawOrder())
            if (canvas) readCanvas(canvas->gameObject(), out);
    // Comes last because the pulse has to lie over the canvases already added.
    if (auto* haptics = rt.findService<HapticsService>()) addScreenPulse(haptics->pulses(), rt.time().frameCount, out);
}

}  // namespace velmora::app
