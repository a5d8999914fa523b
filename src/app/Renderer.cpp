#include "app/Renderer.h"

#include <cmath>

namespace velmora::app {

SDL_Color toSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

Renderer::Renderer(SDL_Renderer* renderer, int width, int height, Log& log, std::string fontPath)
    : _renderer(renderer),
      _width(width),
      _height(height),
      _text(renderer, std::move(fontPath), log),
      _projector(CameraView{}, width, height),
      _batch(_projector) {}

const PrimitiveMesh& Renderer::mesh(PrimitiveShape shape, Vector3 size) {
    auto key = std::make_tuple(static_cast<int>(shape), size.x, size.y, size.z);
    auto it = _meshes.find(key);
    if (it == _meshes.end()) it = _meshes.emplace(key, buildPrimitive(shape, size)).first;
    return it->second;
}

void Renderer::draw(const FrameScene& scene) {
    SDL_Color bg = toSdl(scene.background);
    SDL_SetRenderDrawColor(_renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(_renderer);
    _triangles = 0;
    if (scene.hasCamera) drawWorld(scene);
    drawUi(scene);
    _text.endFrame();
}

void Renderer::drawWorld(const FrameScene& scene) {
    _projector = Projector(scene.camera, _width, _height);
    _batch.setProjector(_projector);
    _batch.clear();
    for (const WorldPrimitive& p : scene.primitives) _batch.add(mesh(p.shape, p.size), p.pose, p.color);
    _batch.sortBackToFront();
    _triangles = _batch.triangleCount();
    if (_batch.vertexCount() > 0)
        SDL_RenderGeometry(_renderer, nullptr, _batch.vertices().data(), _batch.vertexCount(), nullptr, 0);
    drawLabels(scene, _projector);
}

void Renderer::drawLabels(const FrameScene& scene, const Projector& projector) {
    for (const WorldLabel& l : scene.labels) {
        Vector3 view = projector.toView(l.position);
        if (view.z < projector.camera().nearClip || view.z > projector.camera().farClip) continue;
        // A line is `characterSize` world units tall, so it shrinks with distance.
        Vector2 top = projector.viewToScreen(view + Vector3{0, l.characterSize * 0.5f, 0});
        Vector2 mid = projector.viewToScreen(view);
        int px = static_cast<int>(std::lround(2 * (mid.y - top.y)));
        if (px < 4) continue;
        _text.draw(l.text, px, toSdl(l.color), {mid.x, mid.y}, TextAnchor::Center);
    }
}

SDL_FRect Renderer::toTarget(Vector2 center, Vector2 size) const {
    float sx = static_cast<float>(_width) / LOGICAL_WIDTH, sy = static_cast<float>(_height) / LOGICAL_HEIGHT;
    return {(center.x - size.x / 2) * sx, (LOGICAL_HEIGHT - center.y - size.y / 2) * sy, size.x * sx, size.y * sy};
}

void Renderer::drawUi(const FrameScene& scene) {
    float sy = static_cast<float>(_height) / LOGICAL_HEIGHT;
    for (const UiItem& item : scene.ui) {
        if (item.hasRect) {
            SDL_FRect r = toTarget(item.rect.center, item.rect.size);
            SDL_Color c = toSdl(item.rect.color);
            SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(_renderer, &r);
        }
        if (item.hasText) {
            const UiText& t = item.text;
            SDL_FRect box = toTarget(t.center, t.size);
            int px = static_cast<int>(std::lround(t.fontSize * sy));
            SDL_FPoint at{box.x + box.w / 2, box.y + box.h / 2};
            TextAnchor anchor = TextAnchor::Center;
            if (t.align == UiAlign::Left) { at.x = box.x; anchor = TextAnchor::Left; }
            if (t.align == UiAlign::Right) { at.x = box.x + box.w; anchor = TextAnchor::Right; }
            _text.draw(t.text, px, toSdl(t.color), at, anchor);
        }
    }
}

}  // namespace velmora::app
