#pragma once
// Draws a FrameScene into a target: the world (primitives and tubes) as shaded, depth-sorted
// triangles, world labels at their projected points in the same far-to-near order (so nearer
// things cover them), then the UI on top.
//
// Small compact closed shapes sort whole, by their centre's depth; larger, flat or thin ones and
// quads triangle by triangle. Boxes, spheres, cylinders and quads are built once at unit size (per detail level) and
// stretched by their pose; capsules, whose caps keep their shape, are built per size. Meshes not
// drawn for MESH_KEEP_FRAMES frames are let go, so sizes that change every frame cannot pile up.
// Opaque triangles are filled without blending (it gives the same pixels, far cheaper); runs of
// translucent ones are blended. Label textures are kept by the TextCache. World labels get an
// outline that contrasts with their colour, light UI text a dark one; no text is drawn below
// MIN_TEXT_PX.
//
//   Renderer renderer(target.renderer(), target.width(), target.height(), log);
//   renderer.draw(scene);
//   target.present();

#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include <SDL.h>

#include "app/FrameScene.h"
#include "app/Projection.h"
#include "app/TextCache.h"
#include "app/TubeBuilder.h"

namespace velmora {
class Log;
}

namespace velmora::app {

class Renderer {
public:
    Renderer(SDL_Renderer* renderer, int width, int height, Log& log, std::string fontPath = DEFAULT_FONT_PATH);
    void draw(const FrameScene& scene);
    // Triangles drawn in the last frame (after culling and clipping).
    int lastTriangleCount() const { return _triangles; }
    // Meshes kept for the coming frames.
    size_t cachedMeshes() const { return _meshes.size(); }
    TextCache& text() { return _text; }

    // Frames a mesh is kept after it was last drawn.
    static constexpr int MESH_KEEP_FRAMES = 120;
    // Closed shapes up to this bounding radius (world units), whose narrowest extent is at least
    // COMPACT_SHARE of their widest, sort as one piece, at their centre.
    static constexpr float SMALL_MESH_RADIUS = 1.0f;
    static constexpr float COMPACT_SHARE = 0.5f;

private:
    struct CachedMesh {
        PrimitiveMesh mesh;
        int lastUsed = 0;
    };
    using MeshKey = std::tuple<int, int, float, float, float>;   // shape, segments, size

    void addPrimitive(const WorldPrimitive& p);
    const PrimitiveMesh& mesh(PrimitiveShape shape, int segments, Vector3 size);
    // Sorted triangles [first, last).
    void drawTriangles(size_t first, size_t last);
    void drawWorld(const FrameScene& scene);
    void drawLabel(const WorldLabel& label);
    void drawUi(const FrameScene& scene);
    SDL_FRect toTarget(Vector2 center, Vector2 size) const;

    SDL_Renderer* _renderer;
    int _width, _height;
    TextCache _text;
    std::map<MeshKey, CachedMesh> _meshes;
    int _frame = 0;
    Projector _projector;
    TriangleBatch _batch;
    TubeBuilder _tubeBuilder;
    TubeMesh _tubeMesh;
    std::vector<std::pair<float, size_t>> _labelOrder;   // depth, index in the scene's labels
    int _triangles = 0;
};

// World labels smaller than this on screen are too far to matter and are left out.
inline constexpr int MIN_LABEL_SHOWN_PX = 8;
// Text is never drawn smaller than this (pixels), so that what is shown can be read at 540 × 960.
inline constexpr int MIN_TEXT_PX = 14;
// Width of the outline round world labels and light UI text of this size.
int outlineFor(int pixelSize);
// World labels are rendered at whole pixel sizes below LABEL_LADDER_FROM and at
// LABEL_LADDER_FROM × LABEL_SIZE_STEP^k above, and stretched the rest of the way (under 6 %,
// which does not show).
inline constexpr float LABEL_LADDER_FROM = 40;
inline constexpr float LABEL_SIZE_STEP = 1.1f;
// The rendered size for a label this many pixels tall.
int labelRenderSize(float pixelSize);

// Converts a colour in 0..1 to SDL's bytes.
SDL_Color toSdl(Color c);

}  // namespace velmora::app
