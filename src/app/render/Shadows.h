#pragma once
// Soft blob shadows: a dark round patch on the ground under each thing standing on it or hovering
// a little above it (the character, coins, track objects).
//
// Ground is any upright flat box wide enough to stand on; a shadow lies on the highest ground top
// under a thing's centre, no higher than its bottom. Parts of one thing (a body, a head, arms)
// cast overlapping patches, which merge into one so the shadow does not darken where they overlap.
// Shadows fade out with the height above the ground.
//
//   std::vector<BlobShadow> shadows;
//   findShadows(scene.primitives, shadows);

#include <vector>

#include "app/render/FrameScene.h"

namespace velmora::app {

struct BlobShadow {
    Vector3 centre;   // on the ground's top
    float radius = 0;
    float strength = 0;   // opacity at the middle
};

// Ground boxes cover at least this area (square units) and are at most half as tall as wide.
inline constexpr float GROUND_MIN_AREA = 4;
// Things larger than this (bounding radius) are scenery and cast none; so are specks, flat slabs
// (lower than this share of their width) and bars (longer than CASTER_BAR_LENGTH and this many
// times their depth).
inline constexpr float CASTER_MAX_RADIUS = 3;
inline constexpr float CASTER_MIN_SIZE = 0.05f;
inline constexpr float CASTER_MIN_HEIGHT_SHARE = 0.2f;
inline constexpr float CASTER_MAX_STRETCH = 3;
inline constexpr float CASTER_BAR_LENGTH = 1;
// No shadow from this height above the ground on.
inline constexpr float SHADOW_FADE_HEIGHT = 4;
inline constexpr float SHADOW_STRENGTH = 0.45f;
// A shadow is this much wider than the thing's widest horizontal extent.
inline constexpr float SHADOW_SPREAD = 0.65f;

void findShadows(const std::vector<WorldPrimitive>& primitives, std::vector<BlobShadow>& out);

}  // namespace velmora::app
