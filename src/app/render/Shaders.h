#pragma once
// The front end's GLSL ES 3.00 programs.
//
// The world program places a mesh by a per-instance affine transform and tint (constant for
// world-space meshes such as tubes), shades each face flat, once per face in the vertex stage, by
// a directional light with ambient, and fades it per pixel with distance into the horizon's colour.
//
// The overlay programs draw flat quads, one program per kind: plain colour, glyphs from an atlas
// (letters in the vertex colour, outlined in a rim colour that contrasts with it), a soft round
// blob (shadows), or a picture from the sprite atlas multiplied by the vertex colour, through one
// transform (pixels for UI and labels, the camera for shadows).

namespace velmora::app {

// Vertex attribute slots shared by the programs and the vertex arrays.
enum WorldAttribute : unsigned {
    WORLD_POSITION = 0,
    WORLD_COLOR = 1,
    WORLD_MODEL_X = 2,
    WORLD_TINT = 5,
    WORLD_NORMAL = 6
};
enum OverlayAttribute : unsigned { OVERLAY_POSITION = 0, OVERLAY_UV = 1, OVERLAY_COLOR = 2 };
enum OverlayMode : int { OVERLAY_PLAIN = 0, OVERLAY_GLYPHS = 1, OVERLAY_BLOB = 2, OVERLAY_SPRITE = 3 };
inline constexpr int OVERLAY_MODE_COUNT = 4;

extern const char* const WORLD_VERTEX_SHADER;
extern const char* const WORLD_FRAGMENT_SHADER;
extern const char* const OVERLAY_VERTEX_SHADER;
// Indexed by OverlayMode.
extern const char* const OVERLAY_FRAGMENT_SHADERS[OVERLAY_MODE_COUNT];

}  // namespace velmora::app
