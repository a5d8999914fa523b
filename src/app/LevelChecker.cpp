/*
 * Loads the listed level scenes and then the prefabs into one runtime, one after another, and
 * passes the objects of each to checkObjects(), which appends to the shared report. Scenes and
 * prefabs go through the same rules, with a flag that tells them apart. runLevelCheck() wraps this
 * in a runtime of its own, prints the faults and turns the error count into an exit status.
 */
#include "app/LevelChecker.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/LevelRules.h"
#include "framework/core/SceneLoaderSettings.h"
#include "game/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Assets.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"

namespace velmora::app {
namespace {

using RoruzaVIRovudarodizor::Core::SceneLoaderSettings;

constexpr float STEP = 1.0f / 60.0f;
constexpr const char* LEVEL_LIST = "SceneLoader/SceneLoaderSettings";
// An empty scene to place each prefab in.
constexpr const char* PREFAB_STAGE = "Level Check Prefab Stage";

// The name may hold folders of its own: LEVEL_LIST in "Resources" gives
// Resources/SceneLoader/SceneLoaderSettings.json under the root. The cast is there to call
// assets() on a const runtime; only the root is read.
std::string fileOf(const Runtime& rt, const std::string& folder, const std::string& name) {
    return (std::filesystem::path(const_cast<Runtime&>(rt).assets().root()) / folder / (name + ".json")).string();
}

// Errors written to the log since entry `from`.
std::vector<std::string> errorsSince(Runtime& rt, size_t from) {
    std::vector<std::string> out;
    const auto& entries = rt.log().entries();
    for (size_t i = from; i < entries.size(); ++i)
        if (entries[i].level == LogLevel::Error) out.push_back(entries[i].text);
    return out;
}

// The pointers are borrowed from the active scene, so they must be used before the next scene is
// loaded.
std::vector<GameObject*> sceneObjects(Runtime& rt) {
    std::vector<GameObject*> out;
    for (auto& o : rt.activeScene().objects()) out.push_back(o.get());
    return out;
}

void checkScene(Runtime& rt, const std::string& name, LevelReport& report, std::set<const Object*>& seen) {
    const std::string file = fileOf(rt, "Scenes", name);
    // The log keeps growing over the whole check; this mark keeps an earlier scene's load error
    // from being taken for this one's.
    const size_t before = rt.log().entries().size();
    rt.loadScene(name);
    rt.tick(STEP);
    std::vector<std::string> errors = errorsSince(rt, before);
    auto loadError = std::find_if(errors.begin(), errors.end(), [](const std::string& e) {
        return e.find("could not be loaded") != std::string::npos;
    });
    // Either sign is enough: a logged load error, or another scene being the active one. The
    // objects are then not checked, as they could belong to a different file, and the scene is not
    // counted.
    if (loadError != errors.end() || rt.activeScene().name() != name) {
        report.faults.push_back(
            {false, file, "", "", "", loadError != errors.end() ? *loadError : "the scene did not load"});
        return;
    }
    ++report.scenes;
    RuleContext ctx{rt.registry(), file, true, rt.assets().root(), report.faults, seen};
    checkObjects(sceneObjects(rt), ctx);
}

std::vector<std::string> prefabNames(const std::string& root) {
    std::vector<std::string> out;
    // With an error code, a Prefabs folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(root) / "Prefabs", ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") out.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the report in the same order from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

void checkPrefab(Runtime& rt, const std::string& name, LevelReport& report, std::set<const Object*>& seen) {
    const std::string file = fileOf(rt, "Prefabs", name);
    // The check below takes whatever the active scene holds, so the empty stage is loaded afresh,
    // or the prefab before would be reported under this one's file.
    rt.loadScene(PREFAB_STAGE);
    rt.tick(STEP);
    GameObject* placed = rt.assets().instantiatePrefab(name);
    if (!placed) {
        report.faults.push_back({false, file, "", "", "", rt.assets().lastError()});
        return;
    }
    rt.tick(STEP);
    ++report.prefabs;
    // The false marks a prefab: unset references and the rules about a whole track are not held
    // against it.
    RuleContext ctx{rt.registry(), file, false, rt.assets().root(), report.faults, seen};
    checkObjects(sceneObjects(rt), ctx);
}

}  // namespace

std::string LevelFault::text() const {
    std::string out = (warning ? "warning: " : "error: ") + file + ": ";
    if (!object.empty()) out += "object '" + object + "', ";
    if (!component.empty()) out += "component '" + component + "', ";
    if (!field.empty()) out += "field '" + field + "', ";
    // Turns the comma after the last part into a colon: "object 'Player', " becomes "object
    // 'Player': ". Without any part the text already ends in a colon and stays as it is.
    if (out.size() > 2 && out.compare(out.size() - 2, 2, ", ") == 0) out.replace(out.size() - 2, 2, ": ");
    return out + message;
}

int LevelReport::errors() const {
    return static_cast<int>(
        std::count_if(faults.begin(), faults.end(), [](const LevelFault& f) { return !f.warning; }));
}

int LevelReport::warnings() const { return static_cast<int>(faults.size()) - errors(); }

LevelReport checkLevels(Runtime& rt) {
    LevelReport report;
    // Shared by all scenes and prefabs, so a settings asset that several of them use is checked
    // once.
    std::set<const Object*> seen;
    std::string reason;
    Ref<SceneLoaderSettings> list = rt.assets().loadSettings<SceneLoaderSettings>(LEVEL_LIST, &reason);
    if (!list) {
        report.faults.push_back({false, fileOf(rt, "Resources", LEVEL_LIST), "", "SceneLoaderSettings", "", reason});
    } else {
        if (list->levelScenes.empty())
            report.faults.push_back({false, fileOf(rt, "Resources", LEVEL_LIST), "", "SceneLoaderSettings",
                                     "levelScenes", "the level list is empty"});
        for (const std::string& name : list->levelScenes) checkScene(rt, name, report, seen);
    }
    // The stage exists only as this text, which must be added before the first checkPrefab() loads
    // it by name.
    rt.assets().addSceneText(PREFAB_STAGE, R"({"objects": []})");
    for (const std::string& name : prefabNames(rt.assets().root())) checkPrefab(rt, name, report, seen);
    return report;
}

int runLevelCheck(const std::string& assetRoot, std::ostream& out) {
    Runtime rt;
    rt.log().setEcho(false);
    rt.setStore(KeyValueStore::openMemory());
    rt.assets().setRoot(assetRoot);
    registerPlatformTypes(rt.registry());
    registerGameTypes(rt.registry());
    const LevelReport report = checkLevels(rt);
    for (const LevelFault& f : report.faults) out << f.text() << '\n';
    out << "velmora: checked " << report.scenes << " level scenes and " << report.prefabs
        << " prefabs: " << report.errors() << " errors, " << report.warnings() << " warnings\n";
    // Warnings alone leave the status at 0.
    return report.errors() > 0 ? 1 : 0;
}

}  // namespace velmora::app
