/*
 * Lists the text component's four fields under the keys scene data uses.
 */
#include "platform/render/TextMesh.h"

namespace velmora {

void TextMesh::describe(Fields<TextMesh>& f) {
    f("text", &TextMesh::text)("color", &TextMesh::color)("characterSize", &TextMesh::characterSize)(
        "fontSize", &TextMesh::fontSize);
}

}  // namespace velmora
