#pragma once
// Draws a FrameScene into a target: the world as shaded, depth-sorted triangles in one
// SDL_RenderGeometry call, world labels at their projected points, then the UI on top.
//
// Meshes are built once per shape and size and kept; label textures are kept by the TextCache.
//
//   Renderer renderer(target.renderer(), target.width(), target.height(), log);
//   renderer.draw(scene);
//   target.present();

#include <map>
#include <tuple>

#include <SDL.h>

#include "app/FrameScene.h"
#include "app/Projection.h"
#include "app/TextCache.h"

namespace velmora {
class Log;
}

namespace velmora::app {

class Renderer {
public:
    Renderer(SDL_Renderer* renderer, int width, int height, Log& log, std::string fontPath = DEFAULT_FONT_PATH);
    void draw(const FrameScene& scene);
    // Triangles drawn in the last frame (after culling and clipping).
    int lastTriangleCount() const { return _triangles; }
    TextCache& text() { return _text; }

private:
    const PrimitiveMesh& mesh(PrimitiveShape shape, Vector3 size);
    void drawWorld(const FrameScene& scene);
    void drawLabels(const FrameScene& scene, const Projector& projector);
    void drawUi(const FrameScene& scene);
    SDL_FRect toTarget(Vector2 center, Vector2 size) const;

    SDL_Renderer* _renderer;
    int _width, _height;
    TextCache _text;
    std::map<std::tuple<int, float, float, float>, PrimitiveMesh> _meshes;
    Projector _projector;
    TriangleBatch _batch;
    int _triangles = 0;
};

// Converts a colour in 0..1 to SDL's bytes.
SDL_Color toSdl(Color c);

}  // namespace velmora::app
