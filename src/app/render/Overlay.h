#pragma once
// Flat quads drawn in batches through the overlay programs: UI rectangles, text, world labels and
// blob shadows. Quads are sent in one draw per run of the same mode and texture: in the order given,
// or, for quads on the screen, with each allowed to join an earlier run it overlaps nothing after
// (OverlayBatches.h), so a screen of panels and captions costs a few draws.
//
//   Overlay overlay(gl);
//   overlay.init(error);
//   overlay.begin(pixelTransform);
//   overlay.quad(corners, Color{0, 0, 0, 0.5f});
//   overlay.flush();

#include <array>
#include <string>
#include <vector>

#include "app/render/Gl.h"
#include "app/render/GlState.h"
#include "app/render/OverlayBatches.h"
#include "app/render/Shaders.h"
#include "platform/core/Math.h"

namespace velmora::app {

struct OverlayVertex {
    float x, y, z, u, v, r, g, b, a;
};

// How the quads of one begin() are drawn: strictly in order, or (for quads whose x and y are the
// screen's, blended without writing depth) each with the earliest run it may join.
enum class OverlayOrder { Kept, ByOverlap };

class Overlay {
public:
    // Binds through `gl`, which must outlive the overlay.
    explicit Overlay(GlState& gl) : _gl(gl) {}
    bool init(std::string& error);
    // Starts a run of quads under `transform` (column-major).
    void begin(const std::array<float, 16>& transform, OverlayOrder order = OverlayOrder::Kept);
    // Corners in order round the quad; uv (u0, v0) at the first and (u1, v1) at the third.
    void quad(const std::array<Vector3, 4>& corners, Color color, OverlayMode mode = OVERLAY_PLAIN, GLuint texture = 0,
              Vector2 uv0 = {0, 0}, Vector2 uv1 = {1, 1});
    // A plain quad shading from one colour per corner to the next.
    void gradient(const std::array<Vector3, 4>& corners, const std::array<Color, 4>& colors);
    // Draws what is queued.
    void flush();
    // Draws made since the last reset.
    int draws() const { return _draws; }
    void resetCount() { _draws = 0; }

private:
    void add(const std::array<Vector3, 4>& corners, const std::array<Color, 4>& colors, OverlayMode mode,
             GLuint texture, Vector2 uv0, Vector2 uv1);

    struct Program {
        GlProgram program;
        GLint transformAt = -1;
        // The transform the program holds (GL keeps it with the program), once one was sent.
        std::array<float, 16> sent{};
        bool hasSent = false;
    };

    GlState& _gl;
    std::array<Program, OVERLAY_MODE_COUNT> _programs;
    GlVertexArray _vao;
    GlBuffer _buffer;
    std::array<float, 16> _transform{};
    OverlayOrder _order = OverlayOrder::Kept;
    OverlayBatches _batches;
    // The runs queued, in drawing order: the first _runCount are in use, the rest kept for their storage.
    std::vector<OverlayKey> _keys;
    std::vector<std::vector<OverlayVertex>> _runVertices;
    size_t _runCount = 0;
    std::vector<OverlayVertex> _vertices;   // every run's, sent in one upload
    int _draws = 0;
};

// Pixels (top-left origin, `depth` in GL's -1..1) to clip space for a target of this size.
std::array<float, 16> pixelTransform(int width, int height);

}  // namespace velmora::app
