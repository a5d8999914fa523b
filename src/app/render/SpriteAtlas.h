#pragma once
// The generated pictures in one texture, found by name. Built once, when the renderer starts (the
// GL context current); mipmapped, as icons are drawn from their full size down to a few pixels.
//
//   SpriteAtlas atlas;
//   atlas.build();
//   if (const SpriteCell* coin = atlas.find("coin")) overlay.quad(corners, white, OVERLAY_SPRITE,
//                                                                 atlas.texture(), coin->uv0, coin->uv1);

#include <map>
#include <string>

#include "app/render/Gl.h"
#include "platform/core/Math.h"

namespace velmora::app {

struct SpriteCell {
    Vector2 uv0, uv1;   // the picture's top-left and bottom-right in the texture
};

class SpriteAtlas {
public:
    void build();
    GLuint texture() const { return _texture.get(); }
    // The picture called `name`, or null when there is none.
    const SpriteCell* find(const std::string& name) const;

private:
    GlTexture _texture;
    std::map<std::string, SpriteCell, std::less<>> _cells;
};

}  // namespace velmora::app
