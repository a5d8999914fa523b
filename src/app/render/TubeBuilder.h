#pragma once
// Triangles of the frame's tubes: hair through its bones and pipes along their paths.
//
// A tube's centre line is a smooth curve through its points (Catmull–Rom), sampled in rings at
// even distances; each ring is a polygon of SIDES corners square to the line, its frame carried
// along from ring to ring so the surface never twists. The radius runs linearly from the root's to
// the tip's. Every quad between two rings takes one colour: a spot's when its middle lies in one,
// else the paint cell under it (row by the share of the length from the root, column by its angle
// in the frame the paint was laid out in), else the tube's colour.
//
// Hair (`plaited`) swells into lobes LOBE_LENGTH root radii long, pinched and shaded along V
// lines round the tube as a plait's crossings lie; it ends in a point and is closed at the root.
// A curly tube's line coils in a helix of CURL_AMPLITUDE root radii. A curly strand coils round
// its host's line, half a host radius out when barely curly and further out, winding tighter
// (from one turn per STRAND_TURN host radii to one per CURLY_STRAND_TURN), the curlier it is; a
// strand whose curl is 0 adds nothing (it is part of the host's plait). A hollow tube has open
// ends and its inside drawn as well.
//
// The builder and the mesh keep their memory between frames: building the same tubes again does
// not allocate.
//
//   TubeBuilder builder;
//   TubeMesh mesh;
//   builder.build(scene.tubes, mesh);
//   batch.addWorld(mesh.triangles, mesh.colors);

#include <cstddef>
#include <vector>

#include "app/render/FrameScene.h"
#include "app/render/Primitives.h"

namespace velmora::app {

struct TubeMesh {
    std::vector<MeshTriangle> triangles;   // world space, wound outward
    std::vector<Color> colors;             // one per triangle
    void clear() {
        triangles.clear();
        colors.clear();
    }
};

class TubeBuilder {
public:
    // Builds every tube of `tubes` into `out` (cleared first). Tubes with fewer than two distinct
    // points, and strands without a built host, add nothing.
    void build(const std::vector<WorldTube>& tubes, TubeMesh& out);

    static constexpr int SIDES = 10;             // corners of a hair ring
    static constexpr int STRAND_SIDES = 6;
    static constexpr int PIPE_SIDES = 14;
    static constexpr int MAX_RINGS = 64;
    static constexpr float LOBE_LENGTH = 2.4f;   // root radii
    static constexpr float LOBE_DEPTH = 0.3f;    // share of the radius pinched between lobes
    static constexpr float LOBE_CHEVRON = 0.45f; // lobes the pinch lags at the sides behind the top
    static constexpr float LOBE_SHADE = 0.45f;   // share of the colour lost in a pinch
    static constexpr float CURL_AMPLITUDE = 1.2f;   // root radii
    static constexpr float CURL_WAVELENGTH = 5;     // root radii
    static constexpr float STRAND_RADIUS = 0.26f;   // host radii
    static constexpr float STRAND_TURN = 9;         // host radii along the host per turn, barely curly
    static constexpr float CURLY_STRAND_TURN = 3.5f;

private:
    // A centre line in rings: positions, the carried frame (n1, n2 square to the line), the
    // distance from the root and the radius without lobes.
    struct Line {
        std::vector<Vector3> centre, tangent, n1, n2, paintU, paintV;
        std::vector<float> along, radius;
        float length = 0;
        bool built = false;
    };

    void sampleLine(const WorldTube& tube, float spacing, Line& line);
    void carryFrames(Line& line);
    void sweepHair(const WorldTube& tube, const Line& line, TubeMesh& out);
    void sweepStrand(const WorldTube& strand, const WorldTube& host, const Line& hostLine, TubeMesh& out);
    void sweepPipe(const WorldTube& tube, const Line& line, TubeMesh& out);
    // Rings of `sides` corners round `ring`'s centres, coloured against `paintTube` on `paintLine`
    // (ring i of both match); `inside` winds the faces inward.
    void sweep(const Line& ring, const WorldTube& paintTube, const Line& paintLine, Color fallback, int sides,
               bool capRoot, bool pointTip, bool inside, TubeMesh& out, float lobe = 0);
    Color quadColor(const WorldTube& tube, const Line& line, size_t ring, Vector3 middle, Color fallback) const;

    std::vector<Line> _lines;
    std::vector<Vector3> _dense;
    std::vector<float> _denseAlong;
    Line _ring;   // the surface actually swept: centres and radii after lobes, curls or winding
    std::vector<Vector3> _corners;
    std::vector<float> _bulges;
    std::vector<float> _cos, _sin;   // round a ring of the current sweep
};

}  // namespace velmora::app
