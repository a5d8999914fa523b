/*
 * Collects quads as triangles in runs that share a mode and texture, then uploads all runs
 * together and draws them one by one. init() must succeed first; begin() sets the transform and
 * ordering, quad() and gradient() queue through add(), and flush() draws. Queued quads reach GL
 * only at flush(), or at the next begin(), so the textures they name must live until then. Program
 * and vertex array bindings go through the shared GlState.
 */
#include "app/render/Overlay.h"

#include <cstddef>

#include "app/render/TextCache.h"

namespace velmora::app {

// Column-major, with y flipped by the negative scale. For 540 by 960, pixel (270, 0) maps to x =
// 270 * 2/540 - 1 = 0 and y = 1, while y = 960 maps to -1.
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
    // glUniform calls write to the program in use, so each program is made current before its
    // uniforms are set.
    _gl.useProgram(sprites);
    glUniform1i(glGetUniformLocation(sprites, "uTexture"), 0);
    const GLuint glyphs = _programs[OVERLAY_GLYPHS].program.get();
    _gl.useProgram(glyphs);
    glUniform1i(glGetUniformLocation(glyphs, "uTexture"), 0);
    auto colour = [](SDL_Color c) {
        return std::array<float, 4>{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    };
    glUniform4fv(glGetUniformLocation(glyphs, "uRimDark"), 1, colour(OUTLINE_DARK).data());
    glUniform4fv(glGetUniformLocation(glyphs, "uRimLight"), 1, colour(OUTLINE_LIGHT).data());
    // Every texture is read from unit 0, which stays the active one.
    glActiveTexture(GL_TEXTURE0);
    _vao = newVertexArray();
    _buffer = newBuffer();
    _gl.bindVertexArray(_vao.get());
    // The attribute pointers below record the buffer bound at this moment in the vertex array.
    // Later uploads keep the same buffer name, so flush() need not set them again.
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
    return true;
}

void Overlay::begin(const std::array<float, 16>& transform, OverlayOrder order) {
    // What is queued was meant for the old transform, so it is drawn first. This also empties the
    // runs before the ordering changes, which keeps _batches and _keys in step.
    flush();
    _transform = transform;
    _order = order;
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
    const OverlayKey key{mode, texture};
    // In kept order only the latest run can be joined, and a different key starts a new one.
    size_t run = _runCount > 0 && _keys[_runCount - 1] == key ? _runCount - 1 : _runCount;
    if (_order == OverlayOrder::ByOverlap) {
        ScreenBox box{c[0].x, c[0].y, c[0].x, c[0].y};
        for (const Vector3& p : c) box.grow({p.x, p.y, p.x, p.y});
        // Runs in _batches and here share their indices: place() answers _runCount exactly when it
        // opened a new run.
        run = _batches.place(box, key);
    }
    if (run == _runCount) {
        // Slots left from earlier flushes are reused, and clearing a vector keeps its capacity, so
        // steady frames allocate little.
        if (_runCount == _runVertices.size()) {
            _runVertices.emplace_back();
            _keys.push_back(key);
        }
        _runVertices[_runCount].clear();
        _keys[_runCount] = key;
        ++_runCount;
    }
    std::vector<OverlayVertex>& out = _runVertices[run];
    // Corner 1 takes (u0, v1) and corner 3 takes (u1, v0). The quad splits along the diagonal from
    // corner 0 to corner 2.
    const Vector2 uv[4] = {uv0, {uv0.x, uv1.y}, uv1, {uv1.x, uv0.y}};
    for (size_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        out.push_back({c[i].x, c[i].y, c[i].z, uv[i].x, uv[i].y, color[i].r, color[i].g, color[i].b, color[i].a});
}

void Overlay::flush() {
    _batches.clear();
    if (_runCount == 0) return;
    _vertices.clear();
    for (size_t i = 0; i < _runCount; ++i)
        _vertices.insert(_vertices.end(), _runVertices[i].begin(), _runVertices[i].end());
    // Fresh storage for each flush: several a frame need not wait for the previous draws.
    glBindBuffer(GL_ARRAY_BUFFER, _buffer.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(OverlayVertex)), _vertices.data(),
                 GL_STREAM_DRAW);
    _gl.bindVertexArray(_vao.get());
    GLint first = 0;
    // Atlases bind their textures when they grow, between flushes: the binding is trusted only within one.
    bool bound = false;
    GLuint texture = 0;
    for (size_t i = 0; i < _runCount; ++i) {
        const OverlayKey key = _keys[i];
        Program& p = _programs[static_cast<size_t>(key.mode)];
        _gl.useProgram(p.program.get());
        // Uniforms persist per program, so the matrix is sent only when it differs from the one
        // this program last received.
        if (!p.hasSent || p.sent != _transform) {
            glUniformMatrix4fv(p.transformAt, 1, GL_FALSE, _transform.data());
            p.sent = _transform;
            p.hasSent = true;
        }
        if ((key.mode == OVERLAY_GLYPHS || key.mode == OVERLAY_SPRITE) && (!bound || texture != key.texture)) {
            glBindTexture(GL_TEXTURE_2D, key.texture);
            bound = true;
            texture = key.texture;
        }
        const auto count = static_cast<GLsizei>(_runVertices[i].size());
        glDrawArrays(GL_TRIANGLES, first, count);
        // Runs lie back to back in the buffer: after a run of 6 vertices the next starts at 6.
        first += count;
        ++_draws;
    }
    _runCount = 0;
}

}  // namespace velmora::app
