#pragma once
// What a type declares about itself beside its fields (Fields.h), for the tools that inspect a
// level through the type registry rather than knowing the game's classes:
//
// - a required field: a reference that must point at something, or a list that must hold at
//   least one entry and no empty one;
// - rules on the values set, each fault a `SetupProblem` naming its field;
// - lures: what a player does about the component on the track, go through it or keep away.
//
//   static void describe(Fields<Coin>& f) {
//       f.required("_particle", &Coin::_particle)("_value", &Coin::_value).seek();
//       f.check([](const Coin& c, std::vector<SetupProblem>& out) {
//           if (c._value <= 0) out.push_back({"_value", "a coin pays something"});
//       });
//   }

#include <string>

namespace velmora {

class Component;

struct SetupProblem {
    std::string field;     // "" for the component as a whole
    std::string message;
};

enum class Pull { Seek, Avoid };

struct Lure {
    const Component* target;   // what to go through or keep away from
    Pull pull;
    // 0: the target's collider bounds the spot; otherwise a square this far around its position.
    float reach = 0;
};

}  // namespace velmora
