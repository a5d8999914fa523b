#include "app/render/Overlay.h"

#include <cstddef>

#include "app/render/TextCache.h"

namespace velmora::app {

std::array<float, 16> pixelTransform(int width, int height) {
    const float sx = 2.0f / static_cast<float>(width), sy = -2.0f / static_cast<float>(height);
    return {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
}

bool Overlay::init(std::string& error) {
    for (int mode = 0; mode < OVERLAY_MODE_COUNT; ++mode) {
        Program& p = _programs[static_cast<size_t>(mode)];
        p.program = buildProgram(OVERLAY_VERTEX_SHADER, OVERLAY_FRAGMENT_SHADERS[mode], error);
        if (!p.program.get()) return false;
        p.transformAt = glGetUniformLocation(p.program.get(), "uTransform");
    }
    const GLuint sprites = _programs[OVERLAY_SPRITE].program.get();
    glUseProgram(sprites);
    glUniform1i(glGetUniformLocation(sprites, "uTexture"), 0);
    const GLuint glyphs = _programs[OVERLAY_GLYPHS].program.get();
    glUseProgram(glyphs);
    glUniform1i(glGetUniformLocation(glyphs, "uTexture"), 0);
    auto colour = [](SDL_Color c) {
        return std::array<float, 4>{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    };
    glUniform4fv(glGetUniformLocation(glyphs, "uRimDark"), 1, colour(OUTLINE_DARK).data());
    glUniform4fv(glGetUniformLocation(glyphs, "uRimLight"), 1, colour(OUTLINE_LIGHT).data());
    _vao = newVertexArray();
    _buffer = newBuffer();
    glBindVertexArray(_vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _buffer.get());
    const auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
    glEnableVertexAttribArray(OVERLAY_POSITION);
    glVertexAttribPointer(OVERLAY_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, x)));
    glEnableVertexAttribArray(OVERLAY_UV);
    glVertexAttribPointer(OVERLAY_UV, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, u)));
    glEnableVertexAttribArray(OVERLAY_COLOR);
    glVertexAttribPointer(OVERLAY_COLOR, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, r)));
    glBindVertexArray(0);
    return true;
}

void Overlay::begin(const std::array<float, 16>& transform) {
    flush();
    _transform = transform;
}

void Overlay::quad(const std::array<Vector3, 4>& corners, Color color, OverlayMode mode, GLuint texture, Vector2 uv0,
                   Vector2 uv1) {
    add(corners, {color, color, color, color}, mode, texture, uv0, uv1);
}

void Overlay::gradient(const std::array<Vector3, 4>& corners, const std::array<Color, 4>& colors) {
    add(corners, colors, OVERLAY_PLAIN, 0, {0, 0}, {1, 1});
}

void Overlay::add(const std::array<Vector3, 4>& c, const std::array<Color, 4>& color, OverlayMode mode, GLuint texture,
                  Vector2 uv0, Vector2 uv1) {
    if (!_vertices.empty() && (mode != _mode || texture != _texture)) flush();
    _mode = mode;
    _texture = texture;
    const Vector2 uv[4] = {uv0, {uv0.x, uv1.y}, uv1, {uv1.x, uv0.y}};
    for (size_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        _vertices.push_back({c[i].x, c[i].y, c[i].z, uv[i].x, uv[i].y, color[i].r, color[i].g, color[i].b, color[i].a});
}

void Overlay::flush() {
    if (_vertices.empty()) return;
    // Fresh storage for each run: several runs a frame need not wait for the previous draw.
    glBindBuffer(GL_ARRAY_BUFFER, _buffer.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(OverlayVertex)), _vertices.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(_vao.get());
    const Program& p = _programs[static_cast<size_t>(_mode)];
    glUseProgram(p.program.get());
    glUniformMatrix4fv(p.transformAt, 1, GL_FALSE, _transform.data());
    if (_mode == OVERLAY_GLYPHS || _mode == OVERLAY_SPRITE) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _texture);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size()));
    glBindVertexArray(0);
    _vertices.clear();
    ++_draws;
}

}  // namespace velmora::app
