#pragma once
// What one frame shows, read out of the runtime: the camera, the world's primitives, tubes and
// labels, and the UI's rectangles and texts. The renderer draws only this, so it can be filled by hand
// (benchmarks, tests) as well as from a scene.
//
// UI entries use the logical screen (1080 × 1920, origin bottom-left, Y up), in drawing order.
//
//   FrameScene scene;
//   scene.camera = {{0, 5, -10}, Quaternion::euler(20, 0, 0)};
//   scene.primitives.push_back({PrimitiveShape::Box, {1, 1, 1}, {{0, 0.5f, 0}}, Color{1, 0, 0}});

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/render/Primitives.h"
#include "app/render/Projection.h"
#include "app/render/SkyBound.h"
#include "platform/core/Math.h"

namespace velmora::app {

inline constexpr float LOGICAL_WIDTH = 1080;
inline constexpr float LOGICAL_HEIGHT = 1920;

struct WorldPrimitive {
    PrimitiveShape shape = PrimitiveShape::Box;
    Vector3 size = Vector3::one();
    Pose pose;
    Color color;
};

// A spot of colour on a tube's surface: the surface within `radius` of `position` takes `color`.
struct TubeSpot {
    Vector3 position;
    float radius = 0;
    Color color;
};

// A bending tube through world points: hair (plaited, pointed, curling) or a pipe (hollow).
// A strand has a `host`: it winds round that tube's centre line and ignores its own points.
struct WorldTube {
    std::vector<Vector3> points;   // centre line, root to tip
    float rootRadius = 0.1f;       // world units
    float tipRadius = 0.1f;
    Color color;
    float curl = 0;                // 0 straight … 1 fully curly
    bool plaited = false;          // lobes along its length, a pointed tip and a closed root
    bool hollow = false;           // open ends with the inside drawn too
    // Cell colours, `paintRows` × `paintColumns`, row-major from the root; empty: `color`.
    int paintRows = 0, paintColumns = 0;
    std::vector<Color> paint;
    std::vector<TubeSpot> spots;
    int host = -1;                 // index in FrameScene::tubes of the tube a strand winds round
    float strandAngle = 0;         // degrees round the host, where the strand starts
};

struct WorldLabel {
    Vector3 position;
    std::string text;
    float characterSize = 1;   // world units per line height
    Color color;
};

enum class UiAlign { Left, Center, Right };

struct UiRect {
    Vector2 center;   // logical pixels
    Vector2 size;
    Color color;
};

struct UiText {
    Vector2 center;
    Vector2 size;      // the label's box; text is aligned inside it
    std::string text;
    float fontSize = 36;   // logical pixels
    Color color;
    UiAlign align = UiAlign::Center;
};

// One UI element in drawing order: a rectangle, a text, or both (a button with a caption).
struct UiItem {
    bool hasRect = false;
    UiRect rect;
    std::string sprite;   // a generated picture filling the rectangle, tinted by its colour; empty: plain
    // Drawn before the world's labels, which then stay readable over it (a coin flying to the
    // counter passes gates' numbers without covering them).
    bool underWorldLabels = false;
    bool hasText = false;
    UiText text;
    std::string name;   // its object's, for the UI dump
};

// Decoration that never moves: the same list, frame after frame, for as long as it is the same
// object. The renderer merges it into vertex buffers once and draws, each frame, what of it lies
// between `fromZ` and `toZ`.
struct StaticScenery {
    std::shared_ptr<const std::vector<WorldPrimitive>> primitives;
    float fromZ = -std::numeric_limits<float>::infinity();
    float toZ = std::numeric_limits<float>::infinity();
};

struct FrameScene {
    bool hasCamera = false;
    CameraView camera;
    Color background{0.53f, 0.72f, 0.88f, 1};
    std::vector<WorldPrimitive> primitives;
    // Decoration beside the track: drawn like primitives, but it casts no blob shadow.
    std::vector<WorldPrimitive> scenery;
    // More of it, drawn the same way, that never moves.
    StaticScenery staticScenery;
    // Opaque ground known to hide all beyond it, so the sky need not be drawn where it fills the view.
    std::optional<CoverQuad> coveredBelow;
    std::vector<WorldTube> tubes;   // hosts before their strands
    std::vector<WorldLabel> labels;
    std::vector<std::string> labelNames;   // the objects' names, for the UI dump; may be shorter than `labels`
    std::vector<UiItem> ui;

    void clear() {
        hasCamera = false;
        primitives.clear();
        scenery.clear();
        staticScenery = {};
        coveredBelow.reset();
        tubes.clear();
        labels.clear();
        labelNames.clear();
        ui.clear();
    }
};

}  // namespace velmora::app
