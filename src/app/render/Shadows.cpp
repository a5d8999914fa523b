/*
 * Turns the world primitives into round ground patches in two passes. The first gathers pointers
 * to the ground boxes; the second measures the remaining opaque primitives, looks up the ground
 * below each caster's centre, and either adds a patch or widens one already in the output. The
 * output vector is thus both result and working state, so the order of the primitives decides
 * which patch a later one joins. Without ground the output is left empty.
 */
#include "app/render/Shadows.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace velmora::app {
namespace {

Vector3 extentOf(const WorldPrimitive& p) {
    const Vector3 e = Vector3::scale(p.pose.scale, p.size);
    return {std::abs(e.x), std::abs(e.y), std::abs(e.z)};
}

// The size of the world-axis box round a turned thing.
Vector3 worldExtentOf(const WorldPrimitive& p) {
    const Vector3 e = extentOf(p);
    const Quaternion r = p.pose.rotation.normalized();
    Vector3 out{};
    // Summing the absolute world components of the three turned edges gives the box's size: 2 by 1
    // by 1 turned 45 degrees about y comes to about 2.12 by 1 by 2.12.
    for (Vector3 axis : {Vector3{e.x, 0, 0}, Vector3{0, e.y, 0}, Vector3{0, 0, e.z}}) {
        const Vector3 w = r * axis;
        out = out + Vector3{std::abs(w.x), std::abs(w.y), std::abs(w.z)};
    }
    return out;
}

bool isGround(const WorldPrimitive& p) {
    if (p.shape != PrimitiveShape::Box) return false;
    const Vector3 e = extentOf(p);
    const Vector3 up = p.pose.rotation * Vector3::up();
    // The absolute value also admits a box turned upside down. A 3 by 1 by 2 box passes: it covers
    // 6 and is no taller than half its shorter side.
    return std::abs(up.y) > 0.98f && e.x * e.z >= GROUND_MIN_AREA && e.y <= 0.5f * std::min(e.x, e.z);
}

// The top of the highest ground under `at` that is not above `bottom`.
std::optional<float> groundUnder(const std::vector<const WorldPrimitive*>& ground, Vector3 at, float bottom) {
    std::optional<float> best;
    for (const WorldPrimitive* g : ground) {
        const Vector3 e = extentOf(*g);
        // In the box's own frame its footprint is a plain comparison with half extents, whatever
        // way the box is turned.
        const Vector3 local = g->pose.rotation.normalized().inverse() * (at - g->pose.position);
        if (std::abs(local.x) > 0.5f * e.x || std::abs(local.z) > 0.5f * e.z) continue;
        const float top = g->pose.position.y + 0.5f * e.y;
        // The slack keeps ground that a thing sinks into slightly: with the bottom at 1.0, a top
        // at 1.04 still counts and one at 1.06 does not.
        if (top > bottom + 0.05f) continue;
        if (!best || top > *best) best = top;
    }
    return best;
}

}  // namespace

void findShadows(const std::vector<WorldPrimitive>& primitives, std::vector<BlobShadow>& out) {
    out.clear();
    std::vector<const WorldPrimitive*> ground;
    for (const WorldPrimitive& p : primitives)
        if (isGround(p)) ground.push_back(&p);
    if (ground.empty()) return;
    for (const WorldPrimitive& p : primitives) {
        if (p.color.a < 0.99f || p.shape == PrimitiveShape::Quad || isGround(p)) continue;
        const Vector3 e = worldExtentOf(p);
        const float wide = std::max(e.x, e.z), narrow = std::min(e.x, e.z);
        // Round patches suit things about as deep as wide and not flat: slabs, bars and rails cast none.
        if (0.5f * e.length() > CASTER_MAX_RADIUS || narrow < CASTER_MIN_SIZE ||
            (wide > CASTER_MAX_STRETCH * narrow && wide > CASTER_BAR_LENGTH) || e.y < CASTER_MIN_HEIGHT_SHARE * wide)
            continue;
        const float bottom = p.pose.position.y - 0.5f * e.y;
        std::optional<float> top = groundUnder(ground, p.pose.position, bottom);
        if (!top) continue;
        const float height = bottom - *top;
        if (height >= SHADOW_FADE_HEIGHT) continue;
        // One unit up gives 0.45 × (1 - 1/4), about 0.34. A slightly sunken bottom makes the
        // height negative, and the clamp keeps the strength from rising above SHADOW_STRENGTH.
        BlobShadow blob{{p.pose.position.x, *top, p.pose.position.z},
                        SHADOW_SPREAD * std::max(e.x, e.z),
                        SHADOW_STRENGTH * (1 - std::max(0.0f, height) / SHADOW_FADE_HEIGHT)};
        // Parts of one thing overlap: they grow one patch rather than stacking.
        auto same = std::find_if(out.begin(), out.end(), [&](const BlobShadow& s) {
            const Vector3 d = s.centre - blob.centre;
            return std::abs(d.y) < 0.05f && std::hypot(d.x, d.z) < s.radius + blob.radius;
        });
        if (same == out.end()) {
            out.push_back(blob);
            continue;
        }
        const Vector3 d = blob.centre - same->centre;
        const float distance = std::hypot(d.x, d.z);
        if (distance + blob.radius > same->radius) {
            // The smallest circle round both.
            const float radius = 0.5f * (distance + same->radius + blob.radius);
            // Radii 1 and 1 at distance 1 give radius 1.5 and a shift of 0.5, so the old circle's
            // far edge stays put. Centres that coincide give no direction to move in and would
            // divide by zero.
            if (distance > 1e-6f) same->centre = same->centre + d * ((radius - same->radius) / distance);
            same->radius = radius;
        }
        same->strength = std::max(same->strength, blob.strength);
    }
}

}  // namespace velmora::app
