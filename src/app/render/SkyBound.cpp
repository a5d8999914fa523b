#include "app/render/SkyBound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace velmora::app {
namespace {

// Rows kept above the proved bound, against rounding in the projection and the rasteriser.
constexpr int SKY_MARGIN_ROWS = 2;
// The eye must stand this far off the quad's plane (world units) for its side to be trusted.
constexpr float PLANE_CLEARANCE = 1e-3f;

// Keeps the part of a camera-space polygon whose depth is at least `from` (sign 1) or at most
// `from` (sign -1).
std::vector<Vector3> clipDepth(const std::vector<Vector3>& polygon, float from, float sign) {
    std::vector<Vector3> kept;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector3 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const float da = sign * (a.z - from), db = sign * (b.z - from);
        if (da >= 0) kept.push_back(a);
        if ((da < 0) != (db < 0)) kept.push_back(a + (b - a) * (da / (da - db)));
    }
    return kept;
}

// The lowest point (smallest row) where the screen column `x` enters a convex screen polygon,
// if the column stays inside it down to the screen's bottom `bottom`.
std::optional<float> columnTop(const std::vector<Vector2>& polygon, float x, float bottom) {
    float top = std::numeric_limits<float>::infinity(), low = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        if ((a.x - x) * (b.x - x) > 0 || a.x == b.x) continue;
        const float y = a.y + (b.y - a.y) * ((x - a.x) / (b.x - a.x));
        top = std::min(top, y);
        low = std::max(low, y);
    }
    if (low < bottom) return std::nullopt;
    return top;
}

}  // namespace

int skyRows(const Projector& view, const CoverQuad& cover) {
    const int height = view.height();
    const CameraView& camera = view.camera();
    const Vector3 normal = Vector3::cross(cover[1] - cover[0], cover[2] - cover[0]);
    const float length = normal.length();
    if (length <= 0 || Vector3::dot(normal, camera.position - cover[0]) / length <= PLANE_CLEARANCE) return height;
    std::vector<Vector3> polygon;
    for (const Vector3& corner : cover) polygon.push_back(view.toView(corner));
    // What lies nearer than the near plane or past the far one is not drawn, so hides nothing.
    polygon = clipDepth(clipDepth(polygon, camera.nearClip, 1), camera.farClip, -1);
    if (polygon.size() < 3) return height;
    std::vector<Vector2> screen;
    for (const Vector3& v : polygon) screen.push_back(view.viewToScreen(v));
    // The polygon is convex: if both bottom corners and the points above them at some row are
    // inside, so is the whole band of the screen between.
    const float bottom = static_cast<float>(height);
    const auto left = columnTop(screen, 0, bottom), right = columnTop(screen, static_cast<float>(view.width()), bottom);
    if (!left || !right) return height;
    const float rows = std::ceil(std::max({*left, *right, 0.0f})) + SKY_MARGIN_ROWS;
    return static_cast<int>(std::min(rows, bottom));
}

}  // namespace velmora::app
