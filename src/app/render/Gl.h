#pragma once
// OpenGL ES 3.0, the one graphics interface of the front end: Mesa's libGLESv2 on the desktop and
// headless, WebGL 2 in the browser.

#include <GLES3/gl3.h>

#include <cstddef>
#include <string>

namespace velmora::app {

// Owns one GL object name; `Delete` frees it (the context must still be current).
template <void (*Delete)(GLuint)>
class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint name) : _name(name) {}
    ~GlName() { reset(); }
    GlName(GlName&& other) noexcept : _name(other._name) { other._name = 0; }
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            reset();
            _name = other._name;
            other._name = 0;
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    GLuint get() const { return _name; }
    void reset() {
        if (_name) Delete(_name);
        _name = 0;
    }

private:
    GLuint _name = 0;
};

inline void deleteBuffer(GLuint n) { glDeleteBuffers(1, &n); }
inline void deleteTexture(GLuint n) { glDeleteTextures(1, &n); }
inline void deleteVertexArray(GLuint n) { glDeleteVertexArrays(1, &n); }
inline void deleteFramebuffer(GLuint n) { glDeleteFramebuffers(1, &n); }
inline void deleteRenderbuffer(GLuint n) { glDeleteRenderbuffers(1, &n); }
inline void deleteProgram(GLuint n) { glDeleteProgram(n); }

using GlBuffer = GlName<deleteBuffer>;
using GlTexture = GlName<deleteTexture>;
using GlVertexArray = GlName<deleteVertexArray>;
using GlFramebuffer = GlName<deleteFramebuffer>;
using GlRenderbuffer = GlName<deleteRenderbuffer>;
using GlProgram = GlName<deleteProgram>;

GlBuffer newBuffer();
GlTexture newTexture();
GlVertexArray newVertexArray();

// Compiles and links a program from ES 3.0 sources; an empty program with `error` set on failure.
GlProgram buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

// Replaces a buffer's contents, growing it only when they no longer fit, so a mesh that changes
// every frame keeps its storage.
void uploadInPlace(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes);

}  // namespace velmora::app
