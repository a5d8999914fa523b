/*
 * Creates GL objects inside owning handles, turns a pair of shader sources into a linked program,
 * and refills buffers while reusing their storage. Failure travels as an empty handle plus text in
 * `error`: compile() words it per stage, and buildProgram() either passes that on or reports the
 * link. Everything here needs a current GL context.
 */
#include "app/render/Gl.h"

#include <vector>

namespace velmora::app {
namespace {

GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The extra zeroed byte keeps the text terminated even when the reported log length is 0.
    std::vector<char> log(static_cast<size_t>(length) + 1);
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlBuffer newBuffer() {
    GLuint n = 0;
    glGenBuffers(1, &n);
    return GlBuffer(n);
}

GlTexture newTexture() {
    GLuint n = 0;
    glGenTextures(1, &n);
    return GlTexture(n);
}

GlVertexArray newVertexArray() {
    GLuint n = 0;
    glGenVertexArrays(1, &n);
    return GlVertexArray(n);
}

GlProgram buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return {};
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return {};
    }
    GlProgram program(glCreateProgram());
    glAttachShader(program.get(), vs);
    glAttachShader(program.get(), fs);
    glLinkProgram(program.get());
    // GL only marks an attached shader for deletion, so both stay usable until the program itself
    // is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok) return program;
    char log[1024] = {};
    glGetProgramInfoLog(program.get(), sizeof log, nullptr, log);
    error = std::string("program link: ") + log;
    return {};
}

void uploadInPlace(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        // Room to grow, so a mesh that gets a little longer does not reallocate every frame.
        capacity = bytes + bytes / 2;
        // A null pointer reserves storage and drops the old contents. With capacity 0, a request
        // for 100 bytes reserves 150, so a later 140 fits. `capacity` must belong to this very
        // buffer and start at 0 for a new one.
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace velmora::app
