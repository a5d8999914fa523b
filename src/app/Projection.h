#pragma once
// From world triangles to screen triangles: a pinhole camera, near-plane clipping, back-face
// and view culling, flat directional lighting and painter's order (farthest first).
//
// A mesh goes straight from its own space to camera space through one matrix per pose, so a
// vertex costs a matrix product; meshes wholly outside the view are dropped by their bounding
// sphere, and triangles outside it before they are cut for sorting. The batch's vectors keep
// their memory between frames.
//
// Screen coordinates here are target pixels with the origin top-left, as SDL draws them.
//
//   Projector view(camera, 540, 960);
//   TriangleBatch batch;
//   batch.add(mesh, objectPose, Color{1, 0, 0});
//   batch.sortBackToFront();
//   SDL_RenderGeometry(renderer, nullptr, batch.vertices().data(), batch.vertexCount(), nullptr, 0);

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <SDL.h>

#include "app/Primitives.h"
#include "platform/core/Math.h"

namespace velmora::app {

struct CameraView {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60;   // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
};

// Where a mesh sits in the world.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    Vector3 apply(Vector3 local) const { return position + rotation * Vector3::scale(scale, local); }
};

class Projector {
public:
    Projector(const CameraView& camera, int width, int height);
    // Camera space: X right, Y up, Z the distance in front of the camera.
    Vector3 toView(Vector3 world) const;
    // Pixels (top-left origin) of a camera-space point in front of the near plane.
    Vector2 viewToScreen(Vector3 view) const;
    // Pixels of a world point; false when it is behind the near plane or past the far plane.
    bool worldToScreen(Vector3 world, Vector2& screen) const;
    // Whether any of a camera-space sphere can be seen (inside the side planes, near and far).
    bool sphereVisible(Vector3 viewCenter, float radius) const;
    // Screen radius in pixels of a camera-space sphere; infinite when it reaches the near plane.
    float pixelRadius(Vector3 viewCenter, float radius) const;
    // Whether a camera-space triangle lies wholly outside one side plane of the view.
    bool outsideSides(const Vector3 view[3]) const;
    const CameraView& camera() const { return _camera; }
    int width() const { return _width; }
    int height() const { return _height; }

private:
    CameraView _camera;
    Quaternion _inverseRotation;
    int _width, _height;
    float _focalY, _focalX;   // pixels per unit of x/z and y/z
    float _slopeX, _slopeY;   // half-width and half-height of the view at distance 1
    Vector3 _planeRight, _planeTop;   // unit inward normals of the right and top planes, mirrored for the others
};

// Light falls along this direction (down, forward and a little to the right).
inline constexpr Vector3 LIGHT_DIRECTION{0.35f, -0.8f, 0.5f};
// Share of a colour kept on faces turned away from the light.
inline constexpr float AMBIENT = 0.45f;

// Brightness factor of a face with this outward world normal.
float lightFactor(Vector3 worldNormal);
// The same factor from how much a unit normal faces the light (-dot(normal, light direction)).
float lightFactorFacing(float facing);

class TriangleBatch {
public:
    explicit TriangleBatch(const Projector& projector) : _projector(&projector) {}
    void setProjector(const Projector& projector) { _projector = &projector; }
    void clear();
    // Adds the visible, front-facing part of a mesh, shaded. With `sortDepth` every triangle of
    // the mesh sorts at that depth: a small convex mesh sorts as one piece, so two that overlap
    // (a cap on a head) do not show each other's faces through their own.
    void add(const PrimitiveMesh& mesh, const Pose& pose, Color color, std::optional<float> sortDepth = {});
    // The same for world-space triangles, each in its own colour.
    void addWorld(std::span<const MeshTriangle> triangles, std::span<const Color> colors);
    // Orders the triangles farthest first, so nearer ones paint over them; equal depths keep
    // the order they were added in.
    void sortBackToFront();
    const std::vector<SDL_Vertex>& vertices() const { return _sorted; }
    // After sorting: the index of the first triangle that sorts nearer than `depth`.
    size_t firstNearerThan(float depth) const;
    int vertexCount() const { return static_cast<int>(_sorted.size()); }
    int triangleCount() const { return static_cast<int>(_keys.size()); }

    // Triangles longer than this (world units) are cut for sorting, at most MAX_SPLITS times;
    // beyond SPLIT_NEAR_DEPTH from the eye the length allowed grows in proportion to the distance.
    static constexpr float SPLIT_EDGE = 1.5f;
    static constexpr float SPLIT_NEAR_DEPTH = 6.0f;
    static constexpr int MAX_SPLITS = 6;

private:
    // One camera-space triangle: culled, lit by `viewLight` (camera space), split and kept.
    void addView(Vector3 view[3], bool mirrored, Vector3 viewLight, Color color);
    void split(const Vector3 view[3], SDL_Color color, int level);
    void emit(const Vector3* view, int count, SDL_Color color);

    const Projector* _projector;
    std::optional<float> _sortDepth;   // of the mesh being added, if it sorts as one piece
    std::vector<SDL_Vertex> _vertices;   // in insertion order, three per triangle
    // One per triangle: depth bits (farthest smallest) above the triangle's insertion index.
    std::vector<uint64_t> _keys;
    std::vector<float> _depths;   // one per triangle, in insertion order
    std::vector<SDL_Vertex> _sorted;
    std::vector<float> _sortedDepths;   // farthest first
};

}  // namespace velmora::app
