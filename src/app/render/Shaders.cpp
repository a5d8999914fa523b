/*
 * Holds the GLSL text of one world program and four overlay programs. The world's vertex stage
 * places and lights each corner, and its fragment stage only adds fog. The overlay's single vertex
 * stage feeds every overlay fragment shader, so the names and types passed between the stages must
 * stay matched. The attribute locations written in the text must equal the slots in Shaders.h.
 */
#include "app/render/Shaders.h"

namespace velmora::app {

// Each aModel vector is one row of the placement: the row (2, 0, 0, 5) takes x = 1 to 7. Turning
// the normal toward the eye also makes mirrored placements light correctly. With uAmbient 0.4 and
// a normal whose dot with uLight is -0.5, `lit` is 0.4 + 0.6 × 0.5 = 0.7; uLight must have unit
// length for this to stay within 1.
const char* const WORLD_VERTEX_SHADER = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aModelX;
layout(location = 3) in vec4 aModelY;
layout(location = 4) in vec4 aModelZ;
layout(location = 5) in vec4 aTint;
layout(location = 6) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec3 uLight;
uniform float uAmbient;
// Where the corner lies from the eye: affine across a face, so the fragments get it exactly without
// working it out each.
out vec3 vFromEye;
flat out vec4 vColor;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(aModelX, p), dot(aModelY, p), dot(aModelZ, p));
    vFromEye = world - uEye;
    // The face's normal goes through the cofactors of the placement's columns, which keep it square
    // to the face however the mesh is stretched (even flat).
    vec3 cx = vec3(aModelX.x, aModelY.x, aModelZ.x), cy = vec3(aModelX.y, aModelY.y, aModelZ.y);
    vec3 cz = vec3(aModelX.z, aModelY.z, aModelZ.z);
    vec3 normal = normalize(aNormal.x * cross(cy, cz) + aNormal.y * cross(cz, cx) + aNormal.z * cross(cx, cy));
    // The face seen looks toward the eye; the eye is on the same side from every corner of a face.
    if (dot(normal, vFromEye) > 0.0) normal = -normal;
    float lit = uAmbient + (1.0 - uAmbient) * max(0.0, -dot(normal, uLight));
    vec4 color = aColor * aTint;
    vColor = vec4(color.rgb * lit, color.a);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The length is taken per pixel because, unlike the vector, it does not vary linearly across a
// face. With a scale of 0.01 and an offset of -0.5, fog begins at 50, and at 100 the ramp is 0.5,
// squared to a quarter of the horizon's colour. Alpha passes through unfogged.
const char* const WORLD_FRAGMENT_SHADER = R"(#version 300 es
precision highp float;
in vec3 vFromEye;
flat in vec4 vColor;
// The fog's ramp over the distance from the eye as scale and offset, worked out once a frame.
uniform vec2 uFog;
uniform vec3 uHorizon;
out vec4 outColor;
void main() {
    // Faces are lit flat, once a face; only the fog changes across one.
    float fog = clamp(length(vFromEye) * uFog.x + uFog.y, 0.0, 1.0);
    outColor = vec4(mix(vColor.rgb, uHorizon, fog * fog), vColor.a);
}
)";

// What aUv means depends on the fragment shader: a place in a texture for glyphs and sprites, -1
// to 1 across the quad for a blob, unused for plain colour. At uv (0.5, 0) a blob keeps 0.75² =
// 0.5625 of its alpha. The glyph shader divides by the summed alpha to give a colour not yet
// multiplied by it, and tests for zero first to avoid dividing by it.
const char* const OVERLAY_VERTEX_SHADER = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// One program per overlay mode: a branch on the mode would cost every pixel of the sky a texture
// read on a software rasteriser, which runs both sides of it.
const char* const OVERLAY_FRAGMENT_SHADERS[OVERLAY_MODE_COUNT] = {
    R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 outColor;
void main() {
    outColor = vColor;
}
)",
    R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uRimDark;
uniform vec4 uRimLight;
out vec4 outColor;
void main() {
    // Red: the letter's coverage; green: its outline's. The letter lies over its rim.
    vec2 cover = texture(uTexture, vUv).rg;
    bool lightText = dot(vColor.rgb, vec3(0.3, 0.59, 0.11)) > 0.5;
    vec4 rim = lightText ? uRimDark : uRimLight;
    float fillA = vColor.a * cover.r, rimA = rim.a * vColor.a * cover.g * (1.0 - fillA);
    float a = fillA + rimA;
    outColor = a > 0.0 ? vec4((vColor.rgb * fillA + rim.rgb * rimA) / a, a) : vec4(0.0);
}
)",
    R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() {
    // A blob: uv runs -1..1 across it; dark in the middle, fading to nothing at the rim.
    float r = clamp(1.0 - dot(vUv, vUv), 0.0, 1.0);
    outColor = vec4(vColor.rgb, vColor.a * r * r);
}
)",
    R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    outColor = texture(uTexture, vUv) * vColor;
}
)",
};

}  // namespace velmora::app
