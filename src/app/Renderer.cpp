#include "app/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::app {
namespace {

bool isLight(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b > 0.6f; }

}  // namespace

int outlineFor(int pixelSize) { return std::max(1, pixelSize / 14); }

int labelRenderSize(float pixelSize) {
    if (pixelSize < LABEL_LADDER_FROM) return std::max(MIN_TEXT_PX, static_cast<int>(std::lround(pixelSize)));
    const float steps = std::round(std::log(pixelSize / LABEL_LADDER_FROM) / std::log(LABEL_SIZE_STEP));
    return static_cast<int>(std::lround(LABEL_LADDER_FROM * std::pow(LABEL_SIZE_STEP, steps)));
}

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
    // Small, compact things (a head, a cap on it) sort by their centre; big ones (the ground) and
    // flat or thin ones (a ring round a head, an arm beside the body) triangle by triangle.
    std::optional<float> sortDepth;
    const float widest = std::max({std::abs(extent.x), std::abs(extent.y), std::abs(extent.z)});
    const float narrowest = std::min({std::abs(extent.x), std::abs(extent.y), std::abs(extent.z)});
    if (radius <= SMALL_MESH_RADIUS && narrowest >= COMPACT_SHARE * widest && p.shape != PrimitiveShape::Quad)
        sortDepth = center.z;
    if (p.shape == PrimitiveShape::Capsule) {
        _batch.add(mesh(p.shape, segments, p.size), p.pose, p.color, sortDepth);
        return;
    }
    // Every other shape is its unit mesh stretched by its size.
    Pose stretched = p.pose;
    stretched.scale = extent;
    _batch.add(mesh(p.shape, segments, Vector3::one()), stretched, p.color, sortDepth);
}

void Renderer::drawTriangles(size_t first, size_t last) {
    const std::vector<SDL_Vertex>& v = _batch.vertices();
    // Runs of opaque and of translucent triangles, in painter's order.
    size_t start = first * 3;
    const size_t stop = last * 3;
    while (start < stop) {
        bool opaque = v[start].color.a == 255;
        size_t end = start + 3;
        while (end < stop && (v[end].color.a == 255) == opaque) end += 3;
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
    _tubeBuilder.build(scene.tubes, _tubeMesh);
    _batch.addWorld(_tubeMesh.triangles, _tubeMesh.colors);
    _batch.sortBackToFront();
    _triangles = _batch.triangleCount();
    // Labels go into the painter's order too: each after the triangles behind it, so near
    // things hide far labels and near labels sit over far ones.
    _labelOrder.clear();
    for (size_t i = 0; i < scene.labels.size(); ++i) {
        float depth = _projector.toView(scene.labels[i].position).z;
        if (depth >= _projector.camera().nearClip && depth <= _projector.camera().farClip)
            _labelOrder.push_back({depth, i});
    }
    // Farthest first; labels at one depth keep their scene order.
    std::sort(_labelOrder.begin(), _labelOrder.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    size_t drawn = 0;
    for (const auto& [depth, index] : _labelOrder) {
        size_t behind = _batch.firstNearerThan(depth);
        drawTriangles(drawn, behind);
        drawn = std::max(drawn, behind);
        drawLabel(scene.labels[index]);
    }
    drawTriangles(drawn, static_cast<size_t>(_batch.triangleCount()));
}

void Renderer::drawLabel(const WorldLabel& l) {
    Vector3 view = _projector.toView(l.position);
    // A line is `characterSize` world units tall, so it shrinks with distance.
    Vector2 top = _projector.viewToScreen(view + Vector3{0, l.characterSize * 0.5f, 0});
    Vector2 mid = _projector.viewToScreen(view);
    float px = 2 * (mid.y - top.y);
    if (px < MIN_LABEL_SHOWN_PX) return;
    px = std::max(px, static_cast<float>(MIN_TEXT_PX));
    // Labels grow and shrink every frame as the camera moves; rendering the text anew each time
    // would cost more than the rest of the frame, so it is rendered at a few sizes and stretched.
    int rendered = labelRenderSize(px);
    _text.draw(l.text, rendered, toSdl(l.color), {mid.x, mid.y}, TextAnchor::Center, outlineFor(rendered),
               px / static_cast<float>(rendered));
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
            int px = std::max(static_cast<int>(std::lround(t.fontSize * sy)), MIN_TEXT_PX);
            SDL_FPoint at{box.x + box.w / 2, box.y + box.h / 2};
            TextAnchor anchor = TextAnchor::Center;
            if (t.align == UiAlign::Left) {
                at.x = box.x;
                anchor = TextAnchor::Left;
            }
            if (t.align == UiAlign::Right) {
                at.x = box.x + box.w;
                anchor = TextAnchor::Right;
            }
            // Light text may stand over the bright world; a dark rim keeps it readable.
            _text.draw(t.text, px, toSdl(t.color), at, anchor, isLight(t.color) ? outlineFor(px) : 0);
        }
    }
}

}  // namespace velmora::app
