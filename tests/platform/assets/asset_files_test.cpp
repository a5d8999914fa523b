// Reading scene and prefab files: reuse of parsed files, refused files and the size limits.
#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/assets/AssetTypes.h"
#include "support/SceneFixture.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Gives each test a real asset folder on disk, with a sibling folder "elsewhere" that lies outside
// the root and serves as the target of links that must be refused.
class AssetFilesTest : public SceneTest {
protected:
    AssetFilesTest() {
        assets::registerAssetTestTypes(rt.registry());
        // Process id and test name together keep test processes that run side by side out of each
        // other's folders.
        base = fs::temp_directory_path() / ("velmora_asset_files_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached the destructor, and a process id can come round
        // again, so leftovers are removed before the folders are made.
        fs::remove_all(base);
        root = base / "assets";
        fs::create_directories(root / "Scenes");
        fs::create_directories(root / "Prefabs");
        fs::create_directories(base / "elsewhere");
        // From here on scene and prefab names resolve below root. It must name the "assets" folder
        // and not base, or "elsewhere" would count as inside.
        rt.assets().setRoot(root.string());
    }
    ~AssetFilesTest() override { fs::remove_all(base); }

    // The stream is a temporary, so the file is flushed and closed at the end of the statement and
    // a load on the next line sees the whole text. Opening it this way also truncates an existing
    // file.
    void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // Scene `name` with one object, or one placed prefab when `prefab` is given.
    static std::string sceneText(const std::string& objectName, const std::string& prefab = "") {
        // Names are pasted in without JSON escaping, so they must not hold quotes or backslashes.
        if (!prefab.empty())
            return R"({"objects": [{"id": "p", "name": ")" + objectName + R"(", "prefab": ")" + prefab + "\"}]}";
        return R"({"objects": [{"id": "o", "name": ")" + objectName + "\"}]}";
    }
    // In a const method rt is const too; the cast is there to reach assets().
    int reads() const { return const_cast<Runtime&>(rt).assets().documentReads(); }

    fs::path base, root;
};

// Follows the count of parsed files through a series of edits. The first load reads the scene and
// its prefab, making 2; three restarts add nothing; the edited prefab makes 3 and the edited scene
// 4. Each step builds on the files and the count left by the one before, so the steps cannot be
// reordered.
TEST_F(AssetFilesTest, ParsedFilesAreReusedUntilTheyChange) {
    write(root / "Scenes" / "Level.json", sceneText("Holder", "Coin"));
    write(root / "Prefabs" / "Coin.json", R"({"objects": [{"id": "c", "name": "Coin"}]})");
    ASSERT_TRUE(loadNamedScene("Level")) << loadError();
    EXPECT_EQ(reads(), 2);
    for (int restart = 0; restart < 3; ++restart) ASSERT_TRUE(loadNamedScene("Level")) << loadError();
    EXPECT_EQ(reads(), 2) << "a restart builds from memory";
    EXPECT_NE(rt.find("Holder"), nullptr);
    // The placed prefab's root is the scene object itself, so scene entry and prefab together make
    // one object, under the scene's name "Holder".
    EXPECT_EQ(rt.activeScene().objectCount(), 1);

    // A prefab edited on disk (new size) is read again by the next load.
    write(root / "Prefabs" / "Coin.json", R"({"objects": [{"id": "c", "name": "Gold Coin"}]})");
    ASSERT_TRUE(loadNamedScene("Level")) << loadError();
    // Just one more read: the scene file did not change and is still served from memory.
    EXPECT_EQ(reads(), 3);
    EXPECT_NE(rt.find("Holder"), nullptr);

    // Same size, later modification time: read again too.
    write(root / "Scenes" / "Level.json", sceneText("Keeper", "Coin"));
    // "Holder" and "Keeper" have the same length, so the size gives no hint. The time is pushed
    // two seconds ahead because two quick writes can get the same stamp on a file system with
    // coarse times.
    fs::last_write_time(root / "Scenes" / "Level.json",
                        fs::last_write_time(root / "Scenes" / "Level.json") + std::chrono::seconds(2));
    ASSERT_TRUE(loadNamedScene("Level")) << loadError();
    EXPECT_EQ(reads(), 4);
    EXPECT_NE(rt.find("Keeper"), nullptr);

    // A file that became broken is reported, not served from memory; fixed, it loads again.
    write(root / "Scenes" / "Level.json", R"({"objects": [)");
    // The text stops in the middle of the list, as a half-written file would.
    EXPECT_FALSE(loadNamedScene("Level"));
    EXPECT_THAT(loadError(), HasSubstr("bad JSON"));
    write(root / "Scenes" / "Level.json", sceneText("Back", "Coin"));
    EXPECT_TRUE(loadNamedScene("Level")) << loadError();
    EXPECT_NE(rt.find("Back"), nullptr);

    // An in-memory text replaces what was kept for that name.
    rt.assets().addPrefabText("Coin", R"({"objects": [{"id": "c", "name": "Silver Coin"}]})");
    // Coin.json still lies on disk with "Gold Coin", so the name "Silver Coin" proves that the
    // added text wins over the file.
    GameObject* coin = rt.assets().instantiatePrefab("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->name(), "Silver Coin");
}

// Each case puts something unsuitable where a scene or prefab file is expected, then checks three
// things: the load fails with a message that names the path and the reason, the scene loaded just
// before stays, and nothing from outside the folder got in.
TEST_F(AssetFilesTest, OnlyRegularFilesInsideTheAssetFolderAreRead) {
    write(base / "elsewhere" / "Secret.json", sceneText("Secret"));
    write(root / "Scenes" / "Real.json", sceneText("Real"));
    struct Case {
        const char* what;
        // An ASSERT inside one of these functions returns from that function only; the loop goes
        // on, and the checks after it then report the case.
        std::function<void()> make;   // makes Scenes/Bad.json (or what it places)
        std::string scene;            // "Bad" unless given
        std::vector<std::string> parts;
    };
    const std::vector<Case> cases = {
        {"a FIFO (reading it would wait forever)",
         [&] { ASSERT_EQ(::mkfifo((root / "Scenes" / "Bad.json").c_str(), 0644), 0); },
         "",
         {"Scenes/Bad.json", "not a regular file"}},
        {"a directory",
         [&] { fs::create_directory(root / "Scenes" / "Bad.json"); },
         "",
         {"Scenes/Bad.json", "not a regular file"}},
        {"a link to /dev/zero",
         [&] { fs::create_symlink("/dev/zero", root / "Scenes" / "Bad.json"); },
         "",
         {"Scenes/Bad.json", "outside the asset folder"}},
        {"a link out of the folder",
         [&] { fs::create_symlink(base / "elsewhere" / "Secret.json", root / "Scenes" / "Bad.json"); },
         "",
         {"Scenes/Bad.json", "outside the asset folder"}},
        {"a relative link climbing out",
         [&] { fs::create_symlink("../../elsewhere/Secret.json", root / "Scenes" / "Bad.json"); },
         "",
         {"Scenes/Bad.json", "outside the asset folder"}},
        {"a file past the size limit",
         [&] {
             write(root / "Scenes" / "Bad.json", "");
             // Growing the file by resize avoids writing the data out. The call needs an existing
             // file, hence the empty write first. One byte over the limit is the smallest size
             // that must be refused.
             fs::resize_file(root / "Scenes" / "Bad.json", ASSET_FILE_MAX_BYTES + 1);
         },
         "",
         {"Scenes/Bad.json", "bytes, more than the"}},
        {"a prefab that is a FIFO",
         [&] {
             // The scene file itself is fine here, so the error has to lead from the placing
             // object through the prefab's name to the file.
             ASSERT_EQ(::mkfifo((root / "Prefabs" / "Pipe.json").c_str(), 0644), 0);
             write(root / "Scenes" / "Bad.json", sceneText("Holder", "Pipe"));
         },
         "",
         {"object 'p' (Holder)", "prefab 'Pipe'", "Prefabs/Pipe.json", "not a regular file"}},
    };
    for (const Case& c : cases) {
        // The cases share the same two paths, so what the last one made must go first, or mkfifo
        // and the link calls would fail on an existing name. Removing a link leaves its target
        // alone, and a path that does not exist is no error.
        fs::remove_all(root / "Scenes" / "Bad.json");
        fs::remove_all(root / "Prefabs" / "Pipe.json");
        c.make();
        // Loaded anew for each case, so that there is a known playing scene for the failed load to
        // leave untouched.
        ASSERT_TRUE(loadNamedScene("Real")) << c.what << ": " << loadError();
        EXPECT_FALSE(loadNamedScene("Bad")) << c.what;
        for (const std::string& part : c.parts) EXPECT_THAT(loadError(), HasSubstr(part)) << c.what;
        EXPECT_NE(rt.find("Real"), nullptr) << c.what << ": the playing scene stays";
        // "Secret" is the object in the file outside the root; finding it would mean that a link
        // had been followed.
        EXPECT_EQ(rt.find("Secret"), nullptr) << c.what;
    }
}

TEST_F(AssetFilesTest, LinksThatStayInsideTheFolderAreFollowed) {
    write(root / "Scenes" / "Real.json", sceneText("Real"));
    // A relative link target is resolved from the link's own folder, so this one leads to
    // Scenes/Real.json.
    fs::create_symlink("Real.json", root / "Scenes" / "Alias.json");
    EXPECT_TRUE(loadNamedScene("Alias")) << loadError();
    EXPECT_NE(rt.find("Real"), nullptr);
    // The folder itself may be reached through a link.
    fs::create_directory_symlink(root, base / "linked");
    // The root's path now contains a link itself, so a file's resolved path no longer starts with
    // the root as it was given. The load must still count the file as inside.
    rt.assets().setRoot((base / "linked").string());
    write(root / "Scenes" / "Other.json", sceneText("Other"));
    EXPECT_TRUE(loadNamedScene("Other")) << loadError();
    EXPECT_NE(rt.find("Other"), nullptr);
}

// Prefab `P<i>` holds `P<i+1>`; the last one is a plain object.
void addPrefabChain(Assets& assets, size_t depth) {
    // For depth 3 this gives P0 -> P1 -> P2 with P2 as the leaf. A longer chain replaces the texts
    // of a shorter one completely, so calls with rising depths do not mix; a shorter chain added
    // later would leave old texts beyond its leaf.
    for (size_t i = 0; i < depth; ++i) {
        const std::string next = "P" + std::to_string(i + 1);
        assets.addPrefabText("P" + std::to_string(i), i + 1 == depth
                                                          ? R"({"objects": [{"id": "leaf"}]})"
                                                          : R"({"objects": [{"id": "n", "prefab": ")" + next + "\"}]}");
    }
}

TEST_F(AssetFilesTest, PrefabNestingHasADepthLimit) {
    struct Case {
        size_t depth;
        bool loads;
    };
    // The deepest chain allowed, one past it, and a chain deep enough to overflow the stack if unchecked.
    for (Case c : {Case{ASSET_MAX_NESTING, true}, Case{ASSET_MAX_NESTING + 1, false}, Case{5000, false}}) {
        addPrefabChain(rt.assets(), c.depth);
        const std::string scene = "Chain" + std::to_string(c.depth);
        // The scene places P0 only, so the chain's length equals the number of nested prefabs.
        EXPECT_EQ(loadSceneJson(scene, sceneText("Top", "P0")), c.loads) << c.depth << ": " << loadError();
        if (c.loads) continue;
        EXPECT_THAT(loadError(), HasSubstr("nested more than " + std::to_string(ASSET_MAX_NESTING) + " prefabs deep"));
        EXPECT_THAT(loadError(), HasSubstr("P0 -> P1 -> P2"));
        // Counting starts at 0: with a limit of N, P0 to P(N-1) are allowed, and P(N-1) is the
        // file that places one too many.
        EXPECT_THAT(loadError(), HasSubstr("Prefabs/P" + std::to_string(ASSET_MAX_NESTING - 1) + ".json"))
            << "names the file where the limit was reached";
    }
}

// Settings assets nest through their "next" field where prefabs nest through placed objects. The
// same three depths are tried: the limit, one more, and 5000.
TEST_F(AssetFilesTest, SettingsAssetsReferringOnHaveTheSameDepthLimit) {
    for (size_t depth : {ASSET_MAX_NESTING, ASSET_MAX_NESTING + 1, size_t{5000}}) {
        // Drops the settings assets loaded for the previous depth. The depth is also part of each
        // path, so no chain can run into another one's texts.
        rt.assets().clear();
        for (size_t i = 0; i < depth; ++i) {
            const std::string path = "Deep" + std::to_string(depth) + "/" + std::to_string(i);
            const std::string next = "Deep" + std::to_string(depth) + "/" + std::to_string(i + 1);
            rt.assets().addResourceText(
                path, i + 1 == depth ? R"({"type": "ChainSettings"})"
                                     : R"({"type": "ChainSettings", "fields": {"next": ")" + next + "\"}}");
        }
        std::string error;
        auto first = rt.assets().loadSettings<assets::ChainSettings>("Deep" + std::to_string(depth) + "/0", &error);
        // The limit itself still loads, so the comparison is <= and not <.
        EXPECT_EQ(static_cast<bool>(first), depth <= ASSET_MAX_NESTING) << depth << ": " << error;
        if (!first) {
            EXPECT_THAT(error, HasSubstr("more than " + std::to_string(ASSET_MAX_NESTING) + " levels deep"));
        }
    }
}

// A small tree of copies must load and a huge one must stop early, both in a scene load and at run
// time. Depth is no help here, since nine levels already make millions of objects.
TEST_F(AssetFilesTest, ALoadHasAnObjectLimit) {
    // Eight copies of the level below, nine levels: 8^9 objects if nothing stopped it.
    rt.assets().addPrefabText("L0", R"({"objects": [{"id": "o"}]})");
    // A level is one root plus eight copies of the level below: 1, 9, 73, 585 objects for L0 to
    // L3, and more than 153 million for L9. The "root" object is needed because a prefab must have
    // exactly one object without a parent.
    for (int level = 1; level <= 9; ++level) {
        std::string objects = R"({"id": "root"})";
        for (int i = 0; i < 8; ++i)
            objects += R"(, {"id": "c)" + std::to_string(i) + R"(", "parent": "root", "prefab": "L)" +
                       std::to_string(level - 1) + "\"}";
        rt.assets().addPrefabText("L" + std::to_string(level), "{\"objects\": [" + objects + "]}");
    }
    ASSERT_TRUE(loadSceneJson("Small", sceneText("Holder", "L3"))) << loadError() << ": 585 objects are fine";
    EXPECT_FALSE(loadSceneJson("Huge", sceneText("Holder", "L9")));
    EXPECT_THAT(loadError(), HasSubstr("more than " + std::to_string(ASSET_MAX_OBJECTS) + " objects in one load"));
    EXPECT_THAT(loadError(), HasSubstr("L9 -> L8 -> "));
    EXPECT_NE(rt.find("Holder"), nullptr) << "the small level keeps playing";

    // Taken while "Small" is playing, after the failed scene load, so the later comparison
    // concerns the run-time copy alone.
    const int before = rt.activeScene().objectCount();
    EXPECT_EQ(rt.assets().instantiatePrefab("L9"), nullptr);
    EXPECT_EQ(errors("prefab 'L9' could not be instantiated"), 1);
    // A frame passes before counting, so that removals put off until the frame runs are done as
    // well.
    step();
    EXPECT_EQ(rt.activeScene().objectCount(), before) << "the partial copy is gone";
}

}  // namespace
}  // namespace velmora::test
