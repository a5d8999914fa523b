#include "app/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

const PrimitiveMesh& Renderer::mesh(PrimitiveShape shape, int segments, Vector3 size) {
    MeshKey key{static_cast<int>(shape), segments, size.x, size.y, size.z};
    auto it = _meshes.find(key);
    if (it == _meshes.end()) it = _meshes.emplace(key, CachedMesh{buildPrimitive(shape, size, segments)}).first;
    it->second.lastUsed = _frame;
    return it->second.mesh;
}

void Renderer::addPrimitive(const WorldPrimitive& p) {
    // The mesh fills its size around the pose's position, so this sphere holds all of it.
    Vector3 extent = Vector3::scale(p.pose.scale, p.size);
    float radius = 0.5f * extent.length();
    Vector3 center = _projector.toView(p.pose.position);
    if (!_projector.sphereVisible(center, radius)) return;
    bool round = p.shape != PrimitiveShape::Box && p.shape != PrimitiveShape::Quad;
    // The widest round outline is half the largest extent.
    float outline = 0.5f * std::max({std::abs(extent.x), std::abs(extent.y), std::abs(extent.z)});
    int segments = round ? roundSegmentsFor(_projector.pixelRadius(center, outline)) : ROUND_SEGMENTS;
    if (p.shape == PrimitiveShape::Capsule) {
        _batch.add(mesh(p.shape, segments, p.size), p.pose, p.color);
        return;
    }
    // Every other shape is its unit mesh stretched by its size.
    Pose stretched = p.pose;
    stretched.scale = extent;
    _batch.add(mesh(p.shape, segments, Vector3::one()), stretched, p.color);
}

void Renderer::drawTriangles() {
    const std::vector<SDL_Vertex>& v = _batch.vertices();
    // Runs of opaque and of translucent triangles, in painter's order.
    size_t start = 0;
    while (start < v.size()) {
        bool opaque = v[start].color.a == 255;
        size_t end = start + 3;
        while (end < v.size() && (v[end].color.a == 255) == opaque) end += 3;
        SDL_SetRenderDrawBlendMode(_renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(_renderer, nullptr, v.data() + start, static_cast<int>(end - start), nullptr, 0);
        start = end;
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void Renderer::draw(const FrameScene& scene) {
    SDL_Color bg = toSdl(scene.background);
    SDL_SetRenderDrawColor(_renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(_renderer);
    _triangles = 0;
    if (scene.hasCamera) drawWorld(scene);
    drawUi(scene);
    _text.endFrame();
    ++_frame;
    std::erase_if(_meshes, [&](const auto& kv) { return _frame - kv.second.lastUsed > MESH_KEEP_FRAMES; });
}

void Renderer::drawWorld(const FrameScene& scene) {
    _projector = Projector(scene.camera, _width, _height);
    _batch.setProjector(_projector);
    _batch.clear();
    for (const WorldPrimitive& p : scene.primitives) addPrimitive(p);
    _batch.sortBackToFront();
    _triangles = _batch.triangleCount();
    drawTriangles();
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
    // Translucent panels blend also in frames without a world (no camera).
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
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
