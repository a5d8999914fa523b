/*
 * Samples chains of cubic Bézier segments into world-space polylines and answers distance queries
 * on them. The component keeps the local points and a cached polyline; `path()` refreshes that
 * cache on demand, when the points were replaced or the object's pose differs from the one last
 * sampled. Point and direction queries both go through `locate`, which turns a distance into a
 * segment index and a fraction, so they read the same place on the line.
 */
#include "platform/path/PathCreator.h"

#include <algorithm>

#include "platform/physics/WorldPose.h"

namespace velmora {

VertexPath::VertexPath(std::vector<Vector3> vertices, std::vector<Vector3> tangents)
    : _vertices(std::move(vertices)), _tangents(std::move(tangents)) {
    // Reads the members, since the parameters have been moved from. The resize leaves entry 0 at
    // zero, and each later entry adds one segment length. The tangents must match the vertices one
    // to one, because `locate` yields one index for both lists.
    _distances.resize(_vertices.size());
    for (size_t i = 1; i < _vertices.size(); ++i)
        _distances[i] = _distances[i - 1] + Vector3::distance(_vertices[i - 1], _vertices[i]);
}

void VertexPath::locate(float distance, int& index, float& t) const {
    index = 0;
    t = 0;
    if (_vertices.size() < 2) return;
    float d = std::clamp(distance, 0.0f, length());
    // The first entry beyond d, less one, is the last vertex at or before d. With distances 0, 1,
    // 3 and d = 2 that is index 1 and t = (2 - 1) / 2 = 0.5. At d = 3 the search runs off the end,
    // so the clamp brings the index back to 1 and t becomes 1.
    auto it = std::upper_bound(_distances.begin(), _distances.end(), d);
    index = std::clamp(static_cast<int>(it - _distances.begin()) - 1, 0, static_cast<int>(_vertices.size()) - 2);
    // Coinciding vertices give a span of zero, which must not be divided by.
    float span = _distances[index + 1] - _distances[index];
    t = span > 1e-9f ? clamp01((d - _distances[index]) / span) : 0.0f;
}

Vector3 VertexPath::getPointAtDistance(float distance) const {
    if (_vertices.empty()) return {};
    if (_vertices.size() == 1) return _vertices[0];
    int i;
    float t;
    locate(distance, i, t);
    return Vector3::lerp(_vertices[i], _vertices[i + 1], t);
}

Vector3 VertexPath::getDirectionAtDistance(float distance) const {
    if (_tangents.empty()) return Vector3::forward();
    if (_tangents.size() == 1) return _tangents[0];
    int i;
    float t;
    locate(distance, i, t);
    Vector3 d = Vector3::lerp(_tangents[i], _tangents[i + 1], t).normalized();
    // Opposite tangents can cancel in the blend; the tangent at the segment's start then stands
    // in.
    return d.sqrLength() > 0 ? d : _tangents[i];
}

Quaternion VertexPath::getRotationAtDistance(float distance) const {
    return Quaternion::lookRotation(getDirectionAtDistance(distance), Vector3::up());
}

float VertexPath::getClosestDistanceAlongPath(Vector3 p) const {
    if (_vertices.size() < 2) return 0;
    // Starts from the first vertex at distance 0. Only a strictly nearer point replaces it, so of
    // several equally near places the earliest along the path wins.
    float best = 0, bestSqr = (p - _vertices[0]).sqrLength();
    for (size_t i = 0; i + 1 < _vertices.size(); ++i) {
        Vector3 a = _vertices[i], ab = _vertices[i + 1] - a;
        float len2 = ab.sqrLength();
        // Projects p onto the segment and clamps to its ends; a segment without length counts as
        // its start point.
        float t = len2 > 1e-12f ? clamp01(Vector3::dot(p - a, ab) / len2) : 0.0f;
        float d2 = (a + ab * t - p).sqrLength();
        if (d2 < bestSqr) {
            bestSqr = d2;
            best = _distances[i] + (_distances[i + 1] - _distances[i]) * t;
        }
    }
    return best;
}

// ---- PathCreator --------------------------------------------------------------------------

void PathCreator::describe(Fields<PathCreator>& f) { f("points", &PathCreator::_points); }

void PathCreator::setPoints(std::vector<Vector3> points) {
    _points = std::move(points);
    // Only marks the samples stale: the next `path()` call does the sampling.
    _built = false;
}

void PathCreator::awake() {
    if (_points.size() >= 4 && (_points.size() - 1) % 3 != 0)
        Debug::logWarning(gameObject().runtime(), "PathCreator on '" + gameObject().name() +
                                                      "': " + std::to_string(_points.size()) +
                                                      " points is not anchor + 3 per segment; the last " +
                                                      std::to_string((_points.size() - 1) % 3) + " are ignored");
}

Vector3 PathCreator::bezierPoint(int segment, float t) const {
    // Neighbouring segments share an anchor, so segment s starts at point 3·s. The index is not
    // checked: it must lie in 0 to `segmentCount()` - 1.
    const Vector3* p = &_points[static_cast<size_t>(segment) * 3];
    float u = 1 - t;
    return p[0] * (u * u * u) + p[1] * (3 * u * u * t) + p[2] * (3 * u * t * t) + p[3] * (t * t * t);
}

static Vector3 bezierTangent(const Vector3* p, float t) {
    // The derivative of the cubic, not of unit length; `rebuild` normalizes it.
    float u = 1 - t;
    Vector3 d = (p[1] - p[0]) * (3 * u * u) + (p[2] - p[1]) * (6 * u * t) + (p[3] - p[2]) * (3 * t * t);
    // A control point on its anchor leaves no derivative there: look along the chord instead.
    if (d.sqrLength() < 1e-12f) d = p[3] - p[0];
    return d;
}

void PathCreator::rebuild() const {
    WorldPose pose = worldPose(transform());
    std::vector<Vector3> vertices, tangents;
    int segments = segmentCount();
    if (segments == 0) {
        vertices.push_back(pose.transformPoint(_points.empty() ? Vector3{} : _points[0]));
        tangents.push_back(pose.rotation * Vector3::forward());
    }
    for (int s = 0; s < segments; ++s) {
        const Vector3* p = &_points[static_cast<size_t>(s) * 3];
        Vector3 w[4];
        // Moving the four control points first and evaluating afterwards gives the same curve as
        // moving every sample, and lets the spacing be measured in world units.
        for (int i = 0; i < 4; ++i) w[i] = pose.transformPoint(p[i]);
        // The control polygon bounds the curve's length.
        float hull = Vector3::distance(w[0], w[1]) + Vector3::distance(w[1], w[2]) + Vector3::distance(w[2], w[3]);
        // A hull of 9 gives 9 / 0.05 = 180 steps; a hull of 0.2 would give 4 and is raised to 8.
        int steps = std::clamp(static_cast<int>(std::ceil(hull / MAX_VERTEX_SPACING)), 8, 20000);
        // Later segments skip k = 0, which would repeat the anchor that ended the previous
        // segment. At a corner the joint therefore keeps the incoming tangent.
        for (int k = s == 0 ? 0 : 1; k <= steps; ++k) {
            float t = static_cast<float>(k) / steps;
            float u = 1 - t;
            vertices.push_back(w[0] * (u * u * u) + w[1] * (3 * u * u * t) + w[2] * (3 * u * t * t) +
                               w[3] * (t * t * t));
            tangents.push_back(bezierTangent(w, t).normalized());
        }
    }
    _path = VertexPath(std::move(vertices), std::move(tangents));
    _builtPosition = pose.position;
    _builtRotation = pose.rotation;
    _builtScale = pose.scale;
    _built = true;
}

const VertexPath& PathCreator::path() const {
    if (!_built) {
        rebuild();
    } else {
        // Compares exactly, so any change of pose samples the whole path again. The returned
        // reference is to the cached member: a later call that rebuilds replaces its contents.
        WorldPose pose = worldPose(transform());
        if (!(pose.position == _builtPosition) || !(pose.rotation == _builtRotation) || !(pose.scale == _builtScale))
            rebuild();
    }
    return _path;
}

void registerPathTypes(TypeRegistry& registry) { registry.addComponent<PathCreator>("PathCreator"); }

}  // namespace velmora
