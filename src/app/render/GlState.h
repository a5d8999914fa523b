#pragma once
// The GL state a frame sets again and again, remembered so that a call that would change nothing
// is left out. In the browser every GL call crosses into the GPU process and is validated on the
// way; a software GL checks its state on every call too.
//
// Only what goes through this object is known. Until a kind of state has been set through it
// (and after `forget()`, at a frame's start or after code that set GL behind its back), the next
// call of that kind always reaches GL.
//
//   GlState gl;
//   gl.forget();
//   gl.useProgram(program);
//   gl.enable(GL_DEPTH_TEST, true);

#include <array>
#include <cstddef>

#include "app/render/Gl.h"

namespace velmora::app {

class GlState {
public:
    // The capabilities `enable` keeps track of.
    static constexpr std::array<GLenum, 5> CAPABILITIES = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST,
                                                           GL_POLYGON_OFFSET_FILL};

    // Everything is unknown again: the next call of each kind reaches GL.
    void forget();
    void useProgram(GLuint program);
    void bindVertexArray(GLuint vertexArray);
    // `capability` is one of CAPABILITIES; any other goes straight to GL.
    void enable(GLenum capability, bool on);
    void depthMask(bool write);
    void depthFunc(GLenum func);
    void frontFace(GLenum mode);

private:
    // A value no GL name or enum takes here.
    static constexpr GLuint UNKNOWN = ~0u;
    enum class Known { Unknown, Off, On };

    GLuint _program = UNKNOWN, _vertexArray = UNKNOWN;
    GLenum _depthFunc = UNKNOWN, _frontFace = UNKNOWN;
    Known _depthMask = Known::Unknown;
    std::array<Known, CAPABILITIES.size()> _capabilities{};
};

}  // namespace velmora::app
