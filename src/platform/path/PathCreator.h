#pragma once
// Bézier paths and their sampled vertex paths.
//
// A `PathCreator` holds a chain of cubic Bézier segments in its object's local space:
// `points` = [anchor, control, control, anchor, control, control, anchor, ...] (3·k + 1 points
// for k segments). `path()` samples it into a `VertexPath` in world space, vertices at most
// 0.05 units apart, so the polyline stays within 1e-3 of the curve for curvature radii of 1 and
// more. The vertex path is rebuilt when the points or the object's world placement change.
//
// Distances run along the vertex path from 0 at the first anchor to `length()` at the last one;
// queries outside that range are clamped: before the start gives the start, past the end gives
// the end (the path stops there, it does not loop or extrapolate).
// A path with fewer than one segment (under four points) is a single point at the first anchor,
// or at the object's origin with no points at all; a count that is not 3·k + 1 uses the whole
// segments and logs a warning naming the object.
//
//   auto tube = object.addComponent<PathCreator>();
//   tube->setPoints({{0, 0, 0}, {0, 0, 3}, {0, 0, 6}, {0, 0, 9}});
//   Vector3 p = tube->path().getPointAtDistance(4.5f);          // (0, 0, 4.5) in the world
//   float d = tube->path().getClosestDistanceAlongPath({1, 0, 2});   // 2

#include <vector>

#include "platform/core/Runtime.h"

namespace velmora {

// A polyline with distances and tangents, in world space.
class VertexPath {
public:
    VertexPath() = default;
    // Vertices with their unit tangents; distances are accumulated along the polyline.
    VertexPath(std::vector<Vector3> vertices, std::vector<Vector3> tangents);

    float length() const { return _distances.empty() ? 0 : _distances.back(); }
    Vector3 getPointAtDistance(float distance) const;
    // Forward along the tangent, up towards +Y.
    Quaternion getRotationAtDistance(float distance) const;
    Vector3 getDirectionAtDistance(float distance) const;
    // Distance along the path of the path point nearest to `worldPoint`.
    float getClosestDistanceAlongPath(Vector3 worldPoint) const;
    const std::vector<Vector3>& vertices() const { return _vertices; }

private:
    // Segment index and fraction for a clamped distance.
    void locate(float distance, int& index, float& t) const;
    std::vector<Vector3> _vertices;
    std::vector<Vector3> _tangents;
    std::vector<float> _distances;
};

class PathCreator final : public Component {
public:
    // Anchors and controls in local space.
    const std::vector<Vector3>& points() const { return _points; }
    void setPoints(std::vector<Vector3> points);
    int segmentCount() const { return _points.size() < 4 ? 0 : static_cast<int>((_points.size() - 1) / 3); }
    // The analytic curve: segment `segment` at parameter t in [0, 1], local space.
    Vector3 bezierPoint(int segment, float t) const;

    // The sampled path in world space.
    const VertexPath& path() const;

    void awake() override;
    static void describe(Fields<PathCreator>& f);

    static constexpr float MAX_VERTEX_SPACING = 0.05f;

private:
    void rebuild() const;
    std::vector<Vector3> _points;
    mutable VertexPath _path;
    mutable bool _built = false;
    mutable Vector3 _builtPosition;
    mutable Quaternion _builtRotation;
    mutable Vector3 _builtScale;
};

// Registers "PathCreator".
void registerPathTypes(TypeRegistry& registry);

}  // namespace velmora
