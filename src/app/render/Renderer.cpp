#include "app/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "app/render/LabelLayout.h"
#include "app/render/SkyBound.h"
#include "app/render/Sprites.h"
#include "platform/core/Log.h"

namespace velmora::app {
namespace {

bool isLight(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b > 0.6f; }

enum Anchor { ANCHOR_LEFT, ANCHOR_CENTER, ANCHOR_RIGHT };

// The corners of a screen rectangle, top-left first and round it.
std::array<Vector3, 4> screenRect(float x, float y, float w, float h, float depth) {
    return {Vector3{x, y, depth}, Vector3{x, y + h, depth}, Vector3{x + w, y + h, depth}, Vector3{x + w, y, depth}};
}

// Things this large (the runway's ground, the land, hills) lie behind most of what stands on them:
// drawn after everything else opaque, they shade only the pixels left uncovered.
constexpr float BACKDROP_RADIUS = 30;

Color horizonOf(Color sky) {
    auto toWhite = [](float v) { return v + (1 - v) * HORIZON_WHITENESS; };
    return {toWhite(sky.r), toWhite(sky.g), toWhite(sky.b), 1};
}

}  // namespace

int outlineFor(int pixelSize) { return std::max(1, pixelSize / 14); }

int labelRenderSize(float pixelSize) {
    if (pixelSize < LABEL_LADDER_FROM) return std::max(MIN_TEXT_PX, static_cast<int>(std::lround(pixelSize)));
    const float steps = std::round(std::log(pixelSize / LABEL_LADDER_FROM) / std::log(LABEL_SIZE_STEP));
    return static_cast<int>(std::lround(LABEL_LADDER_FROM * std::pow(LABEL_SIZE_STEP, steps)));
}

float uiCornerRadius(float w, float h, int targetWidth, int targetHeight) {
    if (w >= static_cast<float>(targetWidth) - 0.5f || h >= static_cast<float>(targetHeight) - 0.5f) return 0;
    const float scale = static_cast<float>(targetHeight) / LOGICAL_HEIGHT;
    return std::min(std::min(w, h) / 2, UI_CORNER_MAX * scale);
}

SDL_Color toSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

std::array<float, 16> viewProjection(const CameraView& camera, int width, int height) {
    const Quaternion q = camera.rotation.normalized();
    const Vector3 right = q * Vector3::right(), up = q * Vector3::up(), forward = q * Vector3::forward();
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    const float fy = 1.0f / std::tan(0.5f * fov * DEG_TO_RAD);
    const float fx = fy * static_cast<float>(height) / static_cast<float>(width);
    const float n = camera.nearClip, f = camera.farClip;
    const float a = (f + n) / (f - n), b = -2 * f * n / (f - n);
    const Vector3 e = camera.position;
    // Rows: x and y scaled by the focal lengths, depth mapped to -1..1, w the distance ahead.
    const float rows[4][4] = {
        {fx * right.x, fx * right.y, fx * right.z, -fx * Vector3::dot(right, e)},
        {fy * up.x, fy * up.y, fy * up.z, -fy * Vector3::dot(up, e)},
        {a * forward.x, a * forward.y, a * forward.z, -a * Vector3::dot(forward, e) + b},
        {forward.x, forward.y, forward.z, -Vector3::dot(forward, e)},
    };
    std::array<float, 16> m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) m[static_cast<size_t>(c * 4 + r)] = rows[r][c];
    return m;
}

float depthOf(const CameraView& camera, float distance) {
    const float n = camera.nearClip, f = camera.farClip;
    return (f + n) / (f - n) - 2 * f * n / ((f - n) * distance);
}

Renderer::Renderer(RenderTarget& target, Log& log, std::string fontPath)
    : _target(target),
      _log(log),
      _width(target.width()),
      _height(target.height()),
      _world(_gl),
      _overlay(_gl),
      _text(std::move(fontPath), log),
      _projector(CameraView{}, _width, _height) {
    std::string error;
    _ready = _world.init(error) && _overlay.init(error);
    if (!_ready) _log.error("Nothing is drawn: the GL programs could not be built (" + error + ")");
    if (_ready) _sprites.build();
}

Renderer::CachedMesh& Renderer::mesh(PrimitiveShape shape, int segments, Vector3 size) {
    MeshKey key{static_cast<int>(shape), segments, size.x, size.y, size.z};
    auto it = _meshes.find(key);
    if (it == _meshes.end()) {
        PrimitiveMesh built = buildPrimitive(shape, size, segments);
        CachedMesh cached{_world.upload(built), static_cast<int>(built.triangles.size()), 0, key};
        it = _meshes.emplace(key, std::move(cached)).first;
    }
    it->second.lastUsed = _frame;
    return it->second;
}

std::optional<PrimitivePlacement> placementOf(const Projector& projector, const WorldPrimitive& p) {
    // The mesh fills its size around the pose's position, so this sphere holds all of it.
    const Vector3 extent = Vector3::scale(p.pose.scale, p.size);
    const float radius = 0.5f * extent.length();
    const Vector3 center = projector.toView(p.pose.position);
    if (p.color.a <= 0 || !projector.sphereVisible(center, radius)) return std::nullopt;
    const bool round = p.shape != PrimitiveShape::Box && p.shape != PrimitiveShape::Quad;
    // The widest round outline is half the largest extent.
    const float outline = 0.5f * std::max({std::abs(extent.x), std::abs(extent.y), std::abs(extent.z)});
    const float contrast = fogContrast(center.length() - radius, FOG_START, FOG_END);
    const int segments = round ? roundSegmentsFor(projector.detailRadius(center, outline), contrast, p.shape)
                               : ROUND_SEGMENTS;
    const bool capsule = p.shape == PrimitiveShape::Capsule;
    return PrimitivePlacement{center, radius, segments, capsule ? p.size : Vector3::one(),
                              capsule ? p.pose.scale : extent};
}

void Renderer::place(const WorldPrimitive& p) {
    const std::optional<PrimitivePlacement> at = placementOf(_projector, p);
    if (!at) return;
    const Vector3 center = at->center;
    const float radius = at->radius;
    CachedMesh& m = mesh(p.shape, at->segments, at->meshSize);
    const Vector3 stretch = at->stretch;
    const Quaternion r = p.pose.rotation;
    const Vector3 ax = r * Vector3{stretch.x, 0, 0}, ay = r * Vector3{0, stretch.y, 0};
    const Vector3 az = r * Vector3{0, 0, stretch.z};
    const Vector3 o = p.pose.position;
    MeshInstance instance{{ax.x, ay.x, az.x, o.x}, {ax.y, ay.y, az.y, o.y}, {ax.z, ay.z, az.z, o.z}, p.color};
    const bool mirrored = stretch.x * stretch.y * stretch.z < 0;
    (p.color.a >= 1 ? _opaque : _translucent)
        .push_back({&m, instance, mirrored, center.z, center.z - radius, 0, radius > BACKDROP_RADIUS});
}

void Renderer::holdStaticScenery(const StaticScenery& scenery) {
    if (scenery.primitives == _staticSource) return;
    _staticSource = scenery.primitives;
    _staticTranslucent.clear();
    if (!_staticSource) {
        _static.clear();
        return;
    }
    _static.build(_world, *_staticSource);
    for (const WorldPrimitive& p : *_staticSource)
        if (p.color.a < 1) _staticTranslucent.push_back(p);
}

void Renderer::draw(const FrameScene& scene) {
    _target.beginFrame();
    // Whatever ran between frames may have set GL: nothing is taken as known.
    _gl.forget();
    _triangles = 0;
    _drawCalls = 0;
    _overlay.resetCount();
    _gl.enable(GL_SCISSOR_TEST, false);
    _gl.depthMask(true);
    glClearColor(scene.background.r, scene.background.g, scene.background.b, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    _gl.enable(GL_DEPTH_TEST, false);
    if (_ready) {
        _gl.enable(GL_BLEND, true);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // With a world, the sky goes in behind its opaque meshes.
        if (scene.hasCamera) drawWorld(scene);
        else {
            drawSky(scene);
            drawUi(scene, true);
        }
        drawUi(scene, false);
        _overlay.flush();
    }
    _text.endFrame();
    ++_frame;
    std::erase_if(_meshes, [&](const auto& kv) { return _frame - kv.second.lastUsed > MESH_KEEP_FRAMES; });
}

void Renderer::drawSky(const FrameScene& scene) {
    // The sky fades from its own colour overhead to the paler horizon the fog goes into. It is
    // opaque and lies on the far plane: depth-tested after the opaque world, only the pixels
    // nothing covers are shaded.
    _gl.enable(GL_BLEND, false);
    _gl.enable(GL_CULL_FACE, false);
    _gl.depthMask(false);
    _gl.depthFunc(GL_LEQUAL);
    // Where ground is known to fill the view from some row down, the sky is cut off above it; the
    // gradient still spans the whole screen, so every row keeps its colour.
    const int rows = scene.hasCamera && scene.coveredBelow ? skyRows(_projector, *scene.coveredBelow) : _height;
    if (rows < _height) {
        _gl.enable(GL_SCISSOR_TEST, true);
        glScissor(0, _height - rows, _width, rows);
    }
    _overlay.begin(pixelTransform(_width, _height));
    const Color top = scene.background, bottom = horizonOf(scene.background);
    _overlay.gradient(screenRect(0, 0, static_cast<float>(_width), static_cast<float>(_height), 1),
                      {top, bottom, bottom, top});
    _overlay.flush();
    _gl.enable(GL_SCISSOR_TEST, false);
    _gl.depthFunc(GL_LESS);
    _gl.depthMask(true);
    _gl.enable(GL_BLEND, true);
}

void Renderer::drawWorld(const FrameScene& scene) {
    _projector = Projector(scene.camera, _width, _height);
    _viewProjection = viewProjection(scene.camera, _width, _height);
    _opaque.clear();
    _translucent.clear();
    for (const WorldPrimitive& p : scene.primitives) place(p);
    for (const WorldPrimitive& p : scene.scenery) place(p);
    const StaticScenery& fixed = scene.staticScenery;
    holdStaticScenery(fixed);
    for (const WorldPrimitive& p : _staticTranslucent)
        if (p.pose.position.z >= fixed.fromZ && p.pose.position.z < fixed.toZ) place(p);
    _tubeBuilder.build(scene.tubes, _tubeMesh);

    // Tubes: opaque triangles first, translucent ones after, in one buffer.
    _tubeVertices.clear();
    size_t opaqueTube = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const size_t n = std::min(_tubeMesh.triangles.size(), _tubeMesh.colors.size());
        for (size_t i = 0; i < n; ++i) {
            const Color c = _tubeMesh.colors[i];
            if ((c.a >= 1) != (pass == 0) || c.a <= 0) continue;
            const MeshTriangle& t = _tubeMesh.triangles[i];
            const Vector3 normal = faceNormal(t);
            _tubeVertices.insert(_tubeVertices.end(), {{t.a, normal, c}, {t.b, normal, c}, {t.c, normal, c}});
        }
        if (pass == 0) opaqueTube = _tubeVertices.size();
    }

    // Opaque placements grouped per mesh, each group one instanced draw, nearest first within it and
    // the group with the nearest placement first, backdrops after the rest; translucent ones after,
    // farthest first.
    auto sameDraw = [](const Placement& a, const Placement& b) {
        return a.mesh == b.mesh && a.mirrored == b.mirrored && a.backdrop == b.backdrop;
    };
    std::stable_sort(_opaque.begin(), _opaque.end(), [](const Placement& a, const Placement& b) {
        return std::tie(a.backdrop, a.mesh->key, a.mirrored, a.nearest) <
               std::tie(b.backdrop, b.mesh->key, b.mirrored, b.nearest);
    });
    for (size_t i = 0; i < _opaque.size(); ++i)
        _opaque[i].groupNearest = i > 0 && sameDraw(_opaque[i - 1], _opaque[i]) ? _opaque[i - 1].groupNearest
                                                                                : _opaque[i].nearest;
    std::stable_sort(_opaque.begin(), _opaque.end(), [](const Placement& a, const Placement& b) {
        return std::tie(a.backdrop, a.groupNearest, a.mesh->key, a.mirrored) <
               std::tie(b.backdrop, b.groupNearest, b.mesh->key, b.mirrored);
    });
    std::stable_sort(_translucent.begin(), _translucent.end(),
                     [](const Placement& a, const Placement& b) { return a.depth > b.depth; });
    _instances.clear();
    for (const Placement& p : _opaque) _instances.push_back(p.instance);
    for (const Placement& p : _translucent) _instances.push_back(p.instance);

    WorldLook look{_viewProjection, scene.camera.position,      LIGHT_DIRECTION.normalized(), AMBIENT, FOG_START,
                   FOG_END,         horizonOf(scene.background)};
    _gl.enable(GL_DEPTH_TEST, true);
    _gl.depthFunc(GL_LESS);
    _gl.depthMask(true);
    _gl.enable(GL_CULL_FACE, true);
    glCullFace(GL_BACK);
    _gl.enable(GL_BLEND, false);
    _world.begin(look);
    _world.setInstances(_instances);
    _world.setWorldVertices(_tubeVertices);
    // The tubes (the braid and its strands) hang nearest the eye: they go first.
    _world.drawWorldVertices(0, opaqueTube);
    _triangles += static_cast<int>(_tubeVertices.size() / 3);
    _drawCalls += opaqueTube > 0;
    size_t next = 0;
    auto drawPlacements = [&](bool backdrops) {
        while (next < _opaque.size() && _opaque[next].backdrop == backdrops) {
            const Placement& first = _opaque[next];
            size_t end = next + 1;
            while (end < _opaque.size() && sameDraw(_opaque[end], first)) ++end;
            _world.drawMesh(first.mesh->mesh, next, end - next, first.mirrored);
            _triangles += first.mesh->triangles * static_cast<int>(end - next);
            ++_drawCalls;
            next = end;
        }
    };
    drawPlacements(false);
    if (_staticSource) {
        _static.draw(_world, _projector, fixed.fromZ, fixed.toZ, FOG_START, FOG_END);
        _triangles += _static.triangles();
        _drawCalls += _static.drawCalls();
    }
    drawPlacements(true);

    drawSky(scene);
    _gl.enable(GL_CULL_FACE, true);
    drawShadows(scene);

    // Translucent things blend over everything opaque and over each other, farthest first.
    _world.begin(look);
    _gl.depthMask(false);
    _world.drawWorldVertices(opaqueTube, _tubeVertices.size() - opaqueTube);
    _drawCalls += _tubeVertices.size() > opaqueTube;
    for (size_t i = 0; i < _translucent.size(); ++i) {
        _world.drawMesh(_translucent[i].mesh->mesh, _opaque.size() + i, 1, _translucent[i].mirrored);
        _triangles += _translucent[i].mesh->triangles;
        ++_drawCalls;
    }
    _gl.enable(GL_CULL_FACE, false);
    drawUi(scene, true);
    _gl.enable(GL_DEPTH_TEST, true);
    drawLabels(scene);
    _gl.depthMask(true);
    _gl.enable(GL_DEPTH_TEST, false);
}

void Renderer::drawShadows(const FrameScene& scene) {
    findShadows(scene.primitives, _shadows);
    if (_shadows.empty()) return;
    // Patches lie on the ground's top: drawn over it without writing depth, pulled toward the eye
    // a little so they do not fight with the surface they lie on.
    _gl.depthMask(false);
    _gl.enable(GL_POLYGON_OFFSET_FILL, true);
    glPolygonOffset(-1, -4);
    _overlay.begin(_viewProjection);
    for (const BlobShadow& s : _shadows) {
        const Vector3 c = s.centre;
        const float r = s.radius;
        _overlay.quad({Vector3{c.x - r, c.y, c.z - r}, Vector3{c.x - r, c.y, c.z + r}, Vector3{c.x + r, c.y, c.z + r},
                       Vector3{c.x + r, c.y, c.z - r}},
                      Color{0.05f, 0.05f, 0.1f, s.strength}, OVERLAY_BLOB, 0, {-1, -1}, {1, 1});
    }
    _overlay.flush();
    _gl.enable(GL_POLYGON_OFFSET_FILL, false);
    _gl.depthMask(true);
}

void Renderer::text(const std::string& s, int px, Color color, int outline, Vector2 at, int anchor, float scale,
                    float depth) {
    const TextLine* l = _text.line(s, px, outline);
    if (!l) return;
    const float w = static_cast<float>(l->width) * scale, h = static_cast<float>(l->height) * scale;
    const float x = anchor == ANCHOR_LEFT ? at.x : anchor == ANCHOR_CENTER ? at.x - w / 2 : at.x - w;
    const float y = at.y - h / 2;
    for (const TextLine::Piece& p : l->pieces)
        _overlay.quad(screenRect(x + p.x * scale, y + p.y * scale, p.width * scale, p.height * scale, depth), color,
                      OVERLAY_GLYPHS, l->atlas->texture(), l->atlas->uv(p.atlasX, p.atlasY),
                      l->atlas->uv(p.atlasX + static_cast<int>(p.width), p.atlasY + static_cast<int>(p.height)));
}

void Renderer::roundedRect(float x, float y, float w, float h, float radius, Color color) {
    const SpriteCell* disc = _sprites.find(ROUND_SPRITE);
    if (!disc || radius < 1) {
        _overlay.quad(screenRect(x, y, w, h, 0), color);
        return;
    }
    // Nine pieces: the disc's quarters at the corners, its middle row and column stretched along
    // the sides, and its solid centre filling the rest.
    const Vector2 mid{(disc->uv0.x + disc->uv1.x) / 2, (disc->uv0.y + disc->uv1.y) / 2};
    spriteQuads(gridPieces({x, x + radius, x + w - radius, x + w}, {y, y + radius, y + h - radius, y + h},
                           {disc->uv0.x, mid.x, mid.x, disc->uv1.x}, {disc->uv0.y, mid.y, mid.y, disc->uv1.y}, true),
                color);
}

void Renderer::spriteQuads(const ScreenPieces& pieces, Color color) {
    for (int i = 0; i < pieces.count; ++i) {
        const ScreenPiece& p = pieces.pieces[static_cast<size_t>(i)];
        _overlay.quad(screenRect(p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0, 0), color, OVERLAY_SPRITE, _sprites.texture(),
                      p.uv0, p.uv1);
    }
}

void Renderer::drawLabels(const FrameScene& scene) {
    // Labels are tested against the depth of the world (and blend over one another farthest first).
    _labelOrder.clear();
    for (size_t i = 0; i < scene.labels.size(); ++i)
        if (auto at = placeLabel(_projector, scene.labels[i])) _labelOrder.push_back({*at, i});
    if (_labelOrder.empty()) return;
    std::stable_sort(_labelOrder.begin(), _labelOrder.end(),
                     [](const auto& a, const auto& b) { return a.first.depth > b.first.depth; });
    // Every line is laid out before any is queued: a glyph rasterised later in the run could grow
    // its atlas and move the letters under the quads queued before it.
    for (const auto& [at, index] : _labelOrder) {
        const int rendered = labelRenderSize(at.pixelHeight);
        _text.line(scene.labels[index].text, rendered, outlineFor(rendered));
    }
    _gl.depthFunc(GL_LEQUAL);
    // Labels write no depth: those apart from one another may share a draw in any order.
    _overlay.begin(pixelTransform(_width, _height), OverlayOrder::ByOverlap);
    for (const auto& [at, index] : _labelOrder) {
        const WorldLabel& l = scene.labels[index];
        // Labels grow and shrink every frame as the camera moves; rendering the text anew each
        // time would cost more than the rest of the frame, so it is rendered at a few sizes and
        // stretched.
        const int rendered = labelRenderSize(at.pixelHeight);
        Color color = l.color;
        color.a = at.alpha;
        text(l.text, rendered, color, outlineFor(rendered), at.center, ANCHOR_CENTER,
             at.pixelHeight / static_cast<float>(rendered), depthOf(scene.camera, at.depth));
    }
    _overlay.flush();
    _gl.depthFunc(GL_LESS);
}

void Renderer::drawUi(const FrameScene& scene, bool underWorldLabels) {
    _gl.enable(GL_DEPTH_TEST, false);
    _gl.enable(GL_CULL_FACE, false);
    _overlay.begin(pixelTransform(_width, _height), OverlayOrder::ByOverlap);
    const float sx = static_cast<float>(_width) / LOGICAL_WIDTH, sy = static_cast<float>(_height) / LOGICAL_HEIGHT;
    auto box = [&](Vector2 center, Vector2 size) {
        return std::array<float, 4>{(center.x - size.x / 2) * sx, (LOGICAL_HEIGHT - center.y - size.y / 2) * sy,
                                    size.x * sx, size.y * sy};
    };
    auto pixelSize = [&](const UiText& t) {
        return std::max(static_cast<int>(std::lround(t.fontSize * sy)), MIN_TEXT_PX);
    };
    auto outlined = [](const UiText& t, int px) { return isLight(t.color) ? outlineFor(px) : 0; };
    // As with the labels: all laid out first, so no atlas grows under quads already queued.
    for (const UiItem& item : scene.ui)
        if (item.underWorldLabels == underWorldLabels && item.hasText && item.text.color.a > 0) {
            const int px = pixelSize(item.text);
            _text.line(item.text.text, px, outlined(item.text, px));
        }
    for (const UiItem& item : scene.ui) {
        if (item.underWorldLabels != underWorldLabels) continue;
        // A fully transparent panel (a touch area) shows nothing and costs nothing.
        if (item.hasRect && item.rect.color.a > 0) {
            auto [x, y, w, h] = box(item.rect.center, item.rect.size);
            if (const SpriteCell* cell = _sprites.find(item.sprite))
                spriteQuads(spritePieces(x, y, w, h, *cell), item.rect.color);
            else roundedRect(x, y, w, h, uiCornerRadius(w, h, _width, _height), item.rect.color);
        }
        if (item.hasText && item.text.color.a > 0) {
            const UiText& t = item.text;
            auto [x, y, w, h] = box(t.center, t.size);
            const int px = pixelSize(t);
            Vector2 at{x + w / 2, y + h / 2};
            int anchor = ANCHOR_CENTER;
            if (t.align == UiAlign::Left) {
                at.x = x;
                anchor = ANCHOR_LEFT;
            }
            if (t.align == UiAlign::Right) {
                at.x = x + w;
                anchor = ANCHOR_RIGHT;
            }
            // Light text may stand over the bright world; a dark rim keeps it readable.
            text(t.text, px, t.color, outlined(t, px), at, anchor, 1, 0);
        }
    }
    _overlay.flush();
}

}  // namespace velmora::app
