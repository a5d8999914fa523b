/*
 * Compares a cache of OpenGL state with what GL itself reports. A table gives each kind of state
 * two values and three ways to reach it: through the cache, straight to GL, and by reading it
 * back. One test takes every entry through the same sequence in a headless context, so a new kind
 * of state needs only a new table row. GL's state carries over from one entry to the next, while
 * each entry gets a fresh cache.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/render/GlState.h"
#include "app/render/RenderTarget.h"
#include "app/render/Shaders.h"

using namespace velmora::app;

namespace {

GLint integer(GLenum what) {
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

// One kind of state: set through the cache, set behind its back, and read back from GL.
struct StateKind {
    const char* name;
    std::function<void(GlState&, GLint)> cached;
    std::function<void(GLint)> direct;
    std::function<GLint()> read;
    // Two different values that GL accepts and reads back unchanged. Were they equal, a call that
    // never reached GL would go unnoticed.
    GLint a, b;
};

// The programs and arrays come from the caller because GL must already know their names when they
// are bound.
std::vector<StateKind> stateKinds(GLuint programA, GLuint programB, GLuint arrayA, GLuint arrayB) {
    std::vector<StateKind> kinds = {
        {"program", [](GlState& gl, GLint v) { gl.useProgram(static_cast<GLuint>(v)); },
         [](GLint v) { glUseProgram(static_cast<GLuint>(v)); }, [] { return integer(GL_CURRENT_PROGRAM); },
         static_cast<GLint>(programA), static_cast<GLint>(programB)},
        {"vertex array", [](GlState& gl, GLint v) { gl.bindVertexArray(static_cast<GLuint>(v)); },
         [](GLint v) { glBindVertexArray(static_cast<GLuint>(v)); }, [] { return integer(GL_VERTEX_ARRAY_BINDING); },
         static_cast<GLint>(arrayA), static_cast<GLint>(arrayB)},
        {"depth mask", [](GlState& gl, GLint v) { gl.depthMask(v != 0); },
         [](GLint v) { glDepthMask(v ? GL_TRUE : GL_FALSE); }, [] { return integer(GL_DEPTH_WRITEMASK); }, 0, 1},
        {"depth func", [](GlState& gl, GLint v) { gl.depthFunc(static_cast<GLenum>(v)); },
         [](GLint v) { glDepthFunc(static_cast<GLenum>(v)); }, [] { return integer(GL_DEPTH_FUNC); }, GL_LEQUAL,
         GL_LESS},
        {"front face", [](GlState& gl, GLint v) { gl.frontFace(static_cast<GLenum>(v)); },
         [](GLint v) { glFrontFace(static_cast<GLenum>(v)); }, [] { return integer(GL_FRONT_FACE); }, GL_CW, GL_CCW},
    };
    // Every capability kept track of, and one that is not, which must always reach GL.
    std::vector<GLenum> capabilities(GlState::CAPABILITIES.begin(), GlState::CAPABILITIES.end());
    capabilities.push_back(GL_DITHER);
    // Each lambda copies c, since it runs after this loop has ended.
    for (GLenum c : capabilities)
        kinds.push_back({"capability", [c](GlState& gl, GLint v) { gl.enable(c, v != 0); },
                         [c](GLint v) { v ? glEnable(c) : glDisable(c); },
                         [c] { return static_cast<GLint>(glIsEnabled(c)); }, 1, 0});
    return kinds;
}

}  // namespace

TEST(AppGlState, EveryChangeReachesGlAndForgettingTrustsNothingSetBehindItsBack) {
    // Declared first so that it is destroyed last, after the target and the GL objects made below.
    SdlSession sdl{false};
    std::string error;
    const auto target = openHeadless(16, 16, 0, error);
    ASSERT_TRUE(target) << error;
    const GlProgram programA = buildProgram(OVERLAY_VERTEX_SHADER, OVERLAY_FRAGMENT_SHADERS[0], error);
    const GlProgram programB = buildProgram(OVERLAY_VERTEX_SHADER, OVERLAY_FRAGMENT_SHADERS[1], error);
    ASSERT_TRUE(programA.get() && programB.get()) << error;
    const GlVertexArray arrayA = newVertexArray(), arrayB = newVertexArray();
    for (const StateKind& kind : stateKinds(programA.get(), programB.get(), arrayA.get(), arrayB.get())) {
        SCOPED_TRACE(kind.name);
        // A fresh cache knows nothing: its first call reaches GL whatever GL holds.
        kind.direct(kind.b);
        // GL holds b here, so a first call wrongly left out would read back b instead of a.
        GlState gl;
        kind.cached(gl, kind.a);
        EXPECT_EQ(kind.read(), kind.a);
        kind.cached(gl, kind.b);
        EXPECT_EQ(kind.read(), kind.b) << "a change after a set reaches GL";
        kind.cached(gl, kind.b);
        EXPECT_EQ(kind.read(), kind.b) << "the call left out changed nothing";
        kind.cached(gl, kind.a);
        EXPECT_EQ(kind.read(), kind.a) << "and the one after it is made";
        // Set behind its back, then forgotten: the cache's old view is not trusted.
        kind.direct(kind.b);
        // The cache last set a, but GL now holds b. Without forgetting, the next call would look
        // like a repeat and could be left out, leaving b in place.
        gl.forget();
        kind.cached(gl, kind.a);
        EXPECT_EQ(kind.read(), kind.a);
    }
    glUseProgram(0);
    glBindVertexArray(0);
    // GL keeps an error flag until it is asked for, so one check at the end covers the calls of
    // all entries.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
