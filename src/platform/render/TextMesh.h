#pragma once
// Text shown in the world, facing the camera, centred on its object. The front end projects the
// object's position and draws the text there, `fontSize` × `characterSize` × the object's scale
// sized.
//
//   auto label = o.addComponent<TextMesh>();
//   label->text = "+10";

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace velmora {

class TextMesh : public Component {
public:
    std::string text;
    Color color = Color::white();
    float characterSize = 1;   // world units per 10 font points
    int fontSize = 48;         // points

    static void describe(Fields<TextMesh>& f);
};

}  // namespace velmora
