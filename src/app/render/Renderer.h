#pragma once
// Draws a FrameScene into a render target with OpenGL ES 3: the world with a depth buffer, light,
// fog and blob shadows before a sky gradient, world labels, then the UI on top (but for items
// marked to pass under the labels, drawn just before them).
//
// Opaque meshes are drawn nearest first and the large ones the rest stands on (ground, land) last,
// so that the depth test spares a software rasteriser the shading of what they hide (the depth
// buffer and back-face culling keep any order right);
// translucent ones follow, farthest object first, blended over them without writing depth. Boxes,
// spheres, cylinders, coins and quads are built once at unit size (per detail level) and
// stretched by their pose; capsules, whose caps keep their shape, are built per size. Meshes not drawn for
// MESH_KEEP_FRAMES frames are let go, so sizes that change every frame cannot pile up. World
// labels are tested against the depth of what stands in front of them. UI rectangles and text
// share one pass; an element that is fully transparent draws nothing, and a rectangle naming a
// generated picture (Sprites.h) shows it from the sprite atlas. World labels get an
// outline that contrasts with their colour, light UI text a dark one; no text is drawn below
// MIN_TEXT_PX.
//
//   Renderer renderer(*target, log);
//   renderer.draw(scene);
//   target->present();

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <SDL.h>

#include "app/render/FrameScene.h"
#include "app/render/GlState.h"
#include "app/render/LabelLayout.h"
#include "app/render/Overlay.h"
#include "app/render/Projection.h"
#include "app/render/RenderTarget.h"
#include "app/render/Shadows.h"
#include "app/render/SpriteAtlas.h"
#include "app/render/SpritePieces.h"
#include "app/render/StaticBatch.h"
#include "app/render/TextCache.h"
#include "app/render/TubeBuilder.h"
#include "app/render/WorldPass.h"

namespace velmora {
class Log;
}

namespace velmora::app {

// Distance fog: things fade into the horizon's colour from FOG_START to FOG_END (world units).
inline constexpr float FOG_START = 45;
inline constexpr float FOG_END = 190;
// The horizon is the sky's colour this much of the way to white.
inline constexpr float HORIZON_WHITENESS = 0.35f;

// How a primitive is placed in a frame: the sphere that holds it in camera space, the segments
// of its round outline at that size and distance, its mesh's size (capsules are built per size,
// every other shape is its unit mesh) and the stretch that takes that mesh to the primitive. None
// when it is clear or out of view.
struct PrimitivePlacement {
    Vector3 center;
    float radius = 0;
    int segments = 0;
    Vector3 meshSize, stretch;
};
std::optional<PrimitivePlacement> placementOf(const Projector& projector, const WorldPrimitive& p);

class Renderer {
public:
    Renderer(RenderTarget& target, Log& log, std::string fontPath = DEFAULT_FONT_PATH);
    // False (with the reason logged once) when the GL programs could not be built.
    bool ready() const { return _ready; }
    void draw(const FrameScene& scene);
    // Triangles sent in the last frame (after culling whole meshes).
    int lastTriangleCount() const { return _triangles; }
    // Draw calls of the last frame.
    int lastDrawCalls() const { return _drawCalls + _overlay.draws(); }
    // Meshes kept for the coming frames.
    size_t cachedMeshes() const { return _meshes.size(); }
    TextCache& text() { return _text; }

    // Frames a mesh is kept after it was last drawn.
    static constexpr int MESH_KEEP_FRAMES = 120;

private:
    using MeshKey = std::tuple<int, int, float, float, float>;   // shape, segments, size
    struct CachedMesh {
        GpuMesh mesh;
        int triangles = 0;
        int lastUsed = 0;
        // Draws are grouped in key order, never in address order: things at equal depth then
        // come out the same whatever was drawn before, so replays draw identical frames.
        MeshKey key;
    };
    // One placement waiting for its draw: opaque ones are drawn per mesh, translucent ones by depth.
    struct Placement {
        CachedMesh* mesh;
        MeshInstance instance;
        bool mirrored;
        float depth;     // of its centre ahead of the eye
        float nearest;   // of its nearest point, at most
        float groupNearest;   // of the nearest placement of its mesh (opaque ones)
        bool backdrop;        // large enough to lie behind most things: drawn after them
    };

    CachedMesh& mesh(PrimitiveShape shape, int segments, Vector3 size);
    void place(const WorldPrimitive& p);
    // Keeps the batch of the scene's static scenery on the card, merging it anew when it changes.
    void holdStaticScenery(const StaticScenery& scenery);
    void drawWorld(const FrameScene& scene);
    void drawSky(const FrameScene& scene);
    void drawShadows(const FrameScene& scene);
    void drawLabels(const FrameScene& scene);
    // The UI items drawn under the world's labels, or all the others.
    void drawUi(const FrameScene& scene, bool underWorldLabels);
    void text(const std::string& s, int px, Color color, int outline, Vector2 at, int anchor, float scale, float depth);
    // A plain UI rectangle with rounded corners of `radius` target pixels (none: square).
    void roundedRect(float x, float y, float w, float h, float radius, Color color);
    // Queues the pieces of a picture from the sprite atlas, tinted by `color`.
    void spriteQuads(const ScreenPieces& pieces, Color color);

    RenderTarget& _target;
    Log& _log;
    int _width, _height;
    bool _ready = false;
    GlState _gl;   // before the passes that bind through it
    WorldPass _world;
    Overlay _overlay;
    SpriteAtlas _sprites;
    TextCache _text;
    std::map<MeshKey, CachedMesh> _meshes;
    std::shared_ptr<const std::vector<WorldPrimitive>> _staticSource;
    StaticBatch _static;
    std::vector<WorldPrimitive> _staticTranslucent;   // placed frame by frame, as they need sorting
    int _frame = 0;
    Projector _projector;
    std::array<float, 16> _viewProjection{};
    TubeBuilder _tubeBuilder;
    TubeMesh _tubeMesh;
    std::vector<WorldVertex> _tubeVertices;
    std::vector<Placement> _opaque, _translucent;
    std::vector<MeshInstance> _instances;
    std::vector<BlobShadow> _shadows;
    std::vector<std::pair<LabelPlacement, size_t>> _labelOrder;   // where, index in the scene's labels
    int _triangles = 0, _drawCalls = 0;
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

// Plain UI rectangles are drawn with rounded corners: half their shorter side (a pill) up to this
// many logical pixels. One as wide or as tall as the screen (a backdrop, a tint) stays square.
inline constexpr float UI_CORNER_MAX = 48;
// The corner radius, in target pixels, of a plain UI rectangle this size on a target this size.
float uiCornerRadius(float w, float h, int targetWidth, int targetHeight);

// Converts a colour in 0..1 to SDL's bytes.
SDL_Color toSdl(Color c);

// The camera's view and projection as one column-major matrix for GL, for a target of this size.
std::array<float, 16> viewProjection(const CameraView& camera, int width, int height);
// GL's depth (-1 near … 1 far) of a point this far in front of the camera.
float depthOf(const CameraView& camera, float distance);

}  // namespace velmora::app
