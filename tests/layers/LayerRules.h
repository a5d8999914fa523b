#pragma once
// Which folder of src/ may not include which: the one list that the layer check enforces.
//
// A rule applies to the files of its `from` folders (top folders of src/; "*" is every folder,
// less those in `exceptFrom`) and forbids including anything from its `forbidden` folders, or
// SDL's headers when the list holds SDL. Each fault is printed with the rule's `why`.
//
//   {"the runtime knows nothing of the game", {"platform"}, {}, {"run", "player"}}

#include <string>
#include <vector>

namespace velmora::layers {

// Stands for SDL's headers in a `forbidden` list.
inline const std::string SDL = "SDL";
// Stands for every top folder in a `from` list.
inline const std::string EVERY_FOLDER = "*";

struct LayerRule {
    std::string why;
    std::vector<std::string> from;
    std::vector<std::string> exceptFrom;
    std::vector<std::string> forbidden;
};

const std::vector<LayerRule>& layerRules();

}  // namespace velmora::layers
