// Writes the fuzz targets' seed corpora from the shipped content: every scene (with a prefab and
// the level settings), prefabs (the shipped ones, and each scene's first object made into one),
// progress records as the game stores them, and store files the game itself has written.
//
//   velmora_fuzz_seeds assets build/fuzz/seeds     # then seeds/<target>/...

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Record.h"
#include "run/QuilletSave.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps every byte as stored, which matters for database files. A file that cannot be
// opened yields an empty string, not an exception.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeSeed(const fs::path& dir, const std::string& name, const std::string& bytes) {
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is flushed before the
    // function returns. Binary mode leaves the NUL separators and line ends unchanged.
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

std::vector<fs::path> jsonFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    // A missing folder counts as empty; the recursive iterator would throw on it.
    if (!fs::is_directory(dir)) return files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Directory iteration has no guaranteed order. Sorting keeps seed numbers, and the pairing of
    // scenes with prefabs by index, the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// A scene's first object with components, alone, is a prefab of the same format.
std::string prefabFromScene(const std::string& sceneText) {
    // With exceptions turned off, malformed text parses to a discarded value, which the object
    // test below turns into an empty result.
    const auto scene = nlohmann::ordered_json::parse(sceneText, nullptr, false);
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) return "";
    // Each object is copied because its parent is erased below while the parsed scene stays const.
    for (auto object : scene["objects"]) {
        // Objects that place another prefab are passed over, so the result carries its own
        // components.
        if (!object.is_object() || !object.contains("components") || object.contains("prefab")) continue;
        object.erase("parent");
        nlohmann::ordered_json prefab;
        prefab["objects"] = nlohmann::ordered_json::array({object});
        return prefab.dump(2);
    }
    return "";
}

// Joins texts as scene, NUL, prefab, NUL, settings, the order in which the level files target
// splits them. Shorter lists are reused in turn: with 3 prefabs, scene 4 gets prefab 4 % 3 = 1.
void levelFileSeeds(const fs::path& assets, const fs::path& out) {
    std::vector<std::string> prefabs;
    for (const auto& f : jsonFiles(assets / "Prefabs")) prefabs.push_back(readFile(f));
    const auto scenes = jsonFiles(assets / "Scenes");
    for (const auto& f : scenes)
        if (auto p = prefabFromScene(readFile(f)); !p.empty()) prefabs.push_back(p);
    std::vector<std::string> settings;
    for (const auto& f : jsonFiles(assets / "Resources")) settings.push_back(readFile(f));
    // One empty text keeps the modulo below from dividing by zero.
    if (settings.empty()) settings.emplace_back();
    if (prefabs.empty()) prefabs.emplace_back();
    // Built by count, since a "\0" literal would convert to an empty string.
    const std::string nul(1, '\0');
    int n = 0;
    for (size_t i = 0; i < scenes.size(); ++i)
        writeSeed(out, "scene-" + std::to_string(n++),
                  readFile(scenes[i]) + nul + prefabs[i % prefabs.size()] + nul + settings[i % settings.size()]);
    // "Fuzz" is the name under which the target registers the second part, so this scene asks for
    // the prefab packed beside it.
    const std::string placing = R"({"objects": [{"id": "placed", "prefab": "Fuzz", "position": [0, 0.5, 10]}]})";
    for (size_t i = 0; i < prefabs.size(); ++i)
        writeSeed(out, "placed-prefab-" + std::to_string(i),
                  placing + nul + prefabs[i] + nul + settings[i % settings.size()]);
}

void recordSeeds(const fs::path& out) {
    QuilletSave fresh;
    QuilletSave limits;
    limits.levelIndex = 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so it cannot simply be
    // negated as one.
    limits.coins = -2147483647 - 1;
    limits.isTutorialNeeded = false;
    // After the defaults and the int limits come a record with fields missing and one with a
    // negative level, a string for a bool and a fraction for an int.
    const std::string texts[] = {velmora::recordToJson(fresh), velmora::recordToJson(limits), R"({"levelIndex":2})",
                                 R"({"levelIndex":-4,"isTutorialNeeded":"no","coins":1.5})"};
    int n = 0;
    for (const auto& t : texts) writeSeed(out, "record-" + std::to_string(n++), t);
}

void storeSeeds(const fs::path& out) {
    const fs::path scratch = fs::temp_directory_path() / "velmora-fuzz-seeds";
    // Files left by an interrupted run would otherwise be reopened, and their old keys would end
    // up in the seeds.
    fs::remove_all(scratch);
    const QuilletSave fresh;
    QuilletSave played;
    played.levelIndex = 3;
    played.coins = 120;
    played.isTutorialNeeded = false;
    struct Contents {
        const char* name;
        std::vector<std::pair<std::string, std::string>> strings;
        std::vector<std::pair<std::string, int>> ints;
    };
    const Contents stores[] = {
        {"fresh", {{"BriskenSaves", velmora::recordToJson(fresh)}}, {}},
        {"played",
         {{"BriskenSaves", velmora::recordToJson(played)}, {"ELASTIC_3", "ELASTIC_3"}},
         {{"lenght", 2}, {"volume", 1}, {"UseELASTIC_3", 1}}},
        {"kept-backup",
         {{"BriskenSaves", velmora::recordToJson(fresh)}, {"BriskenSaves.unreadable-20260101-000000", "{\"lev"}},
         {}},
    };
    for (const auto& s : stores) {
        const fs::path file = scratch / s.name / "velmora.db";
        {
            auto store = velmora::KeyValueStore::openFile(file);
            for (const auto& [k, v] : s.strings) store->setString(k, v);
            for (const auto& [k, v] : s.ints) store->setInt(k, v);
            store->save();
        }   // closing the last connection folds the journal into the file
        // Read only after the block above has destroyed the store, so the bytes are those of a
        // closed database.
        writeSeed(out, std::string("store-") + s.name, readFile(file));
    }
    fs::remove_all(scratch);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora_fuzz_seeds ASSETS_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path assets = argv[1], out = argv[2];
    // Everything under OUT_DIR is deleted so no stale seeds remain. ASSETS_DIR must not lie inside
    // it, as it is read afterwards.
    fs::remove_all(out);
    levelFileSeeds(assets, out / "level_files");
    recordSeeds(out / "record_text");
    storeSeeds(out / "store_file");
    std::printf("seeds written to %s\n", out.string().c_str());
    return 0;
}
