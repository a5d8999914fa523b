#include "layers/LayerRules.h"

namespace velmora::layers {

// Dependencies point one way: app -> game -> platform. Inside the game, run sits on framework, ui
// and input, and the four game folders sit on all of them. The game folders may include each
// other; the cycle check keeps those includes from looping.
const std::vector<LayerRule>& layerRules() {
    static const std::vector<LayerRule> RULES = {
        {"the runtime includes nothing of the game, the front end or SDL",
         {"platform"},
         {},
         {"framework", "input", "ui", "run", "player", "track", "finish", "shop", "game", "app", SDL}},
        {"only the front end includes the front end or SDL", {EVERY_FOLDER}, {"app"}, {"app", SDL}},
        {"framework, ui and input sit below the run and the game folders",
         {"framework", "ui", "input"},
         {},
         {"run", "player", "track", "finish", "shop"}},
        {"run sits below the game folders", {"run"}, {}, {"player", "track", "finish", "shop"}},
    };
    return RULES;
}

}  // namespace velmora::layers
