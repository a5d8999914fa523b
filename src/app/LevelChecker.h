#pragma once
// The level checker behind `velmora --check-levels`: loads every scene of the level list and
// every prefab, and reports each fault a designer could make that the loader itself accepts,
// with the file, the object (its path of names in the hierarchy), the component and the field:
//
// - a reference that a component needs is missing (a shop's references count only in a level
//   whose finish opens it);
// - the braid's width blend shape weighs 0 (width changes would divide by nothing);
// - a tube's speed is not positive (the ride would never end);
// - a finish controller has fewer rewards than height marks, or its marks do not climb;
// - more than ten finish hands stand on the track (the eleventh gets no number);
// - an upgrade cost list is shorter than its value list (an error), or only as long (a warning:
//   the last price then shows "MAX"); an upgrade level below 0 or past its table (an error);
// - no finish starter or stopper stands ahead of the character;
// - a collider-group collector has no loser for the same chain further on (the tools' groups
//   would stay on the braid);
// - more than ten pickups crowd one spot (a warning: they are all taken in one frame);
// and every fault the loader reports (broken JSON, unknown fields, missing prefabs, ...).
// Prefabs are checked for load faults and for the values above; references they leave empty
// are for the levels to fill.
//
//   Runtime rt; ...types registered, rt.assets().setRoot("assets")...
//   LevelReport report = checkLevels(rt);
//   for (auto& f : report.faults) std::puts(f.text().c_str());
//   return report.errors() ? 1 : 0;

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"

namespace velmora::app {

struct LevelFault {
    bool warning = false;
    std::string file;        // as the asset root names it, e.g. "assets/Scenes/Level 3.json"
    std::string object;      // path of object names, e.g. "Character/Player"; empty for a file fault
    std::string component;   // registered type name; empty when none applies
    std::string field;       // empty when none applies
    std::string message;

    // "error: <file>: object '<path>', component '<type>', field '<field>': <message>"
    std::string text() const;
};

struct LevelReport {
    std::vector<LevelFault> faults;
    int scenes = 0;    // level scenes checked
    int prefabs = 0;   // prefabs checked
    int errors() const;
    int warnings() const;
};

// Checks with `rt`'s registered types and asset root (and any in-memory texts it holds). The
// scenes are loaded into `rt` one after another; its log collects what they write.
LevelReport checkLevels(Runtime& rt);

// The command: a fresh runtime on `assetRoot`, each fault and a summary on `out`; the exit
// status is 1 when there is an error, else 0.
int runLevelCheck(const std::string& assetRoot, std::ostream& out);

}  // namespace velmora::app
