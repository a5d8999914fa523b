/*
 * Each setter compares the request with the last value it sent, returns early on a match, and
 * otherwise calls GL and remembers the new value.
 */
#include "app/render/GlState.h"

#include <algorithm>

namespace velmora::app {

// Assigning a fresh object also resets fields added later, provided their initialiser means
// unknown.
void GlState::forget() { *this = GlState{}; }

void GlState::useProgram(GLuint program) {
    if (program == _program) return;
    glUseProgram(program);
    _program = program;
}

void GlState::bindVertexArray(GLuint vertexArray) {
    // Deleting the bound vertex array sets GL's binding back to 0 unnoticed here, so forget() is
    // due before a reused name is bound.
    if (vertexArray == _vertexArray) return;
    glBindVertexArray(vertexArray);
    _vertexArray = vertexArray;
}

void GlState::enable(GLenum capability, bool on) {
    const auto* it = std::find(CAPABILITIES.begin(), CAPABILITIES.end(), capability);
    const Known wanted = on ? Known::On : Known::Off;
    if (it != CAPABILITIES.end()) {
        // The slot is the position in CAPABILITIES, so that list can be extended without changes
        // here.
        Known& known = _capabilities[static_cast<size_t>(it - CAPABILITIES.begin())];
        if (known == wanted) return;
        known = wanted;
    }
    if (on) glEnable(capability);
    else glDisable(capability);
}

void GlState::depthMask(bool write) {
    const Known wanted = write ? Known::On : Known::Off;
    if (wanted == _depthMask) return;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
    _depthMask = wanted;
}

void GlState::depthFunc(GLenum func) {
    if (func == _depthFunc) return;
    glDepthFunc(func);
    _depthFunc = func;
}

void GlState::frontFace(GLenum mode) {
    if (mode == _frontFace) return;
    glFrontFace(mode);
    _frontFace = mode;
}

}  // namespace velmora::app
