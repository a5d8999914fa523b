#pragma once
// What one frame shows, read out of the runtime: the camera, the world's primitives and labels,
// and the UI's rectangles and texts. The renderer draws only this, so it can be filled by hand
// (benchmarks, tests) as well as from a scene.
//
// UI entries use the logical screen (1080 × 1920, origin bottom-left, Y up), in drawing order.
//
//   FrameScene scene;
//   scene.camera = {{0, 5, -10}, Quaternion::euler(20, 0, 0)};
//   scene.primitives.push_back({PrimitiveShape::Box, {1, 1, 1}, {{0, 0.5f, 0}}, Color{1, 0, 0}});

#include <string>
#include <vector>

#include "app/Primitives.h"
#include "app/Projection.h"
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
    bool hasText = false;
    UiText text;
};

struct FrameScene {
    bool hasCamera = false;
    CameraView camera;
    Color background{0.53f, 0.72f, 0.88f, 1};
    std::vector<WorldPrimitive> primitives;
    std::vector<WorldLabel> labels;
    std::vector<UiItem> ui;

    void clear() {
        hasCamera = false;
        primitives.clear();
        labels.clear();
        ui.clear();
    }
};

}  // namespace velmora::app
