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
#include "app/render/Sprites.h"
#include "platform/core/Math.h"

namespace velmora::app {

struct SpriteCell {
    Vector2 uv0, uv1;        // the picture's top-left and bottom-right in the texture
    int width = 0, height = 0;   // the picture's size in texels
    // Where the picture shows nothing even filtered, as fractions of the way from uv0 to uv1;
    // clear0 == clear1 when it shows everywhere.
    Vector2 clear0{}, clear1{};
};

// The cell of a `width` × `height` picture between uv0 and uv1 whose texels `clear` show nothing.
SpriteCell spriteCell(Vector2 uv0, Vector2 uv1, int width, int height, TexelRect clear);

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
