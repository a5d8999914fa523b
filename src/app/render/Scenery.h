#pragma once
// Decoration beside the track: the land on either side out to the horizon, low trees, bushes,
// rocks or water in the level's theme, and the start and finish arches.
//
// Scenery is only drawn: it is never an object of the scene, so nothing collides with it and it
// changes nothing the game keeps. It is made from the track's layout alone with its own seeded
// generator, so the same level always gets the same scenery (and replays draw the same frames).
// Nothing stands on the track below ARCH_CLEARANCE: only the arches' top beams span it, above.
//
//   TrackLayout track{3.5f, -10, 235, 0, groundColor, 175.0f};
//   std::vector<WorldPrimitive> scenery;
//   buildScenery(track, scenery);
//   frame.primitives.insert(frame.primitives.end(), scenery.begin(), scenery.end());

#include <optional>
#include <span>
#include <vector>

#include "app/render/FrameScene.h"

namespace velmora::app {

// The levels' four looks, told apart by the colour of their ground.
enum class SceneryTheme { Meadow, Desert, Blossom, Lake };

struct TrackLayout {
    float halfWidth = 3.5f;            // of the ground the character runs on, centred on x = 0
    float startZ = 0, endZ = 100;      // where that ground begins and ends
    float groundTop = 0;               // its top's height
    Color ground;                      // its colour
    std::optional<float> finishZ;      // where the finish area begins
};

// How far from the track's edge the scenery keeps (the rails stand in this margin).
inline constexpr float SCENERY_MARGIN = 0.6f;
// Arch beams span the track no lower than this above its ground.
inline constexpr float ARCH_CLEARANCE = 4.2f;
// Where the start arch stands: this far ahead of the track's start, over the character's first
// place, so that its beam shows between the character and the first gates.
inline constexpr float START_ARCH_AHEAD = 10;
// The start arch's beam spans the track below the following camera's eye, so it would pass in
// front of the character as the camera runs under it: it fades out as the camera comes from
// START_BEAM_FADE_FROM to START_BEAM_FADE_TO of it (along the track), before it reaches the
// character on screen. Its posts stay.
inline constexpr float START_BEAM_FADE_FROM = 8.5f;
inline constexpr float START_BEAM_FADE_TO = 6;

// The theme whose ground colour is nearest to `ground`.
SceneryTheme themeOf(Color ground);
// Replaces `out` with the scenery of `track`.
void buildScenery(const TrackLayout& track, std::vector<WorldPrimitive>& out);
// The top of the land round `track`, from the track's start on: with the track's ground (and its
// rails along the seams between the two) it hides all below it. Behind the start, beside which the
// land runs on, nothing fills the gap between its two sides.
CoverQuad landCover(const TrackLayout& track);
// Whether `p`, of the scenery of `track`, is a piece of the start arch's beam.
bool isStartBeam(const TrackLayout& track, const WorldPrimitive& p);
// Fades the start arch's beam among `drawn` (scenery of `track`) for a camera at `cameraZ`.
void fadeStartBeam(const TrackLayout& track, float cameraZ, std::span<WorldPrimitive> drawn);

}  // namespace velmora::app
