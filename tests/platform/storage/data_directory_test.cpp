/*
 * Checks how dataDirectory chooses and creates the folder for saved data from an override,
 * XDG_DATA_HOME and HOME, and how it reports failure. The tests work inside a ScratchDir, and
 * those that change the environment go through EnvironmentGuard, which restores it at the end of
 * the scope, because the variables belong to the whole process and would otherwise reach later
 * tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/storage/DataDirectory.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageTestSupport.h"

using velmora::dataDirectory;
using velmora::test::ScratchDir;

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentGuard {
public:
    // A nullopt value unsets the variable, which differs from setting it to an empty string. The
    // old value is saved only on the first call for a name, so setting a variable twice still
    // restores what was there before the guard.
    void set(const char* name, const std::optional<std::string>& value) {
        if (!_saved.count(name)) {
            const char* old = std::getenv(name);
            _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvironmentGuard() {
        for (const auto& [name, value] : _saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> _saved;
};

struct DirectoryCase {
    const char* name;
    std::optional<std::string> override;  // relative to the scratch directory
    std::optional<std::string> xdg;       // relative to the scratch directory, unless it starts with '!'
    std::optional<std::string> home;
    std::string expected;
};

TEST(DataDirectory, ChoosesOverrideThenXdgThenHome) {
    const DirectoryCase cases[] = {
        {"override wins", "custom", "xdg", "home", "custom"},
        {"xdg", std::nullopt, "xdg", "home", "xdg/velmora"},
        {"empty xdg falls back to home", std::nullopt, "!", "home", "home/.local/share/velmora"},
        {"relative xdg is ignored", std::nullopt, "!relative/dir", "home", "home/.local/share/velmora"},
        {"home", std::nullopt, std::nullopt, "home", "home/.local/share/velmora"},
        {"nested override is created", "a/b/c", std::nullopt, "home", "a/b/c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The directory is named after the test, so each round gets the same path; it is emptied
        // in between, and a folder made for one case cannot satisfy the next.
        ScratchDir dir;
        EnvironmentGuard env;
        auto inDir = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
            if (!v) return std::nullopt;
            // Hands the rest over without the scratch path in front: "!" becomes an empty variable
            // and "!relative/dir" a relative one, neither of which the join below could produce.
            if (v->starts_with("!")) return v->substr(1);
            if (v->empty()) return *v;
            return (dir.path() / *v).string();
        };
        env.set("XDG_DATA_HOME", inDir(c.xdg));
        env.set("HOME", inDir(c.home));
        const auto got = dataDirectory(inDir(c.override));
        EXPECT_EQ(got, dir.path() / c.expected);
        // Nothing in the test creates the folder, so its existence shows that dataDirectory did.
        EXPECT_TRUE(std::filesystem::is_directory(got));
    }
}

TEST(DataDirectory, ExistingDirectoryIsKeptAsItIs) {
    ScratchDir dir;
    velmora::test::writeFile(dir / "velmora.db", "keep me");
    EXPECT_EQ(dataDirectory(dir.path().string()), dir.path());
    EXPECT_EQ(velmora::test::readFile(dir / "velmora.db"), "keep me");
}

TEST(DataDirectory, ReportsWhatWentWrong) {
    ScratchDir dir;
    EnvironmentGuard env;
    // With both variables gone there is no place left to fall back to.
    env.set("XDG_DATA_HOME", std::nullopt);
    env.set("HOME", std::nullopt);
    EXPECT_THROW(dataDirectory(std::nullopt), velmora::StorageError);
    EXPECT_THROW(dataDirectory(std::string()), velmora::StorageError) << "an empty name is not the home directory";

    velmora::test::writeFile(dir / "file", "x");
    try {
        dataDirectory((dir / "file").string());
        FAIL() << "a file is not a data directory";
    } catch (const velmora::StorageError& e) {
        // The message must name the offending path, so that a user can find it.
        EXPECT_NE(std::string(e.what()).find((dir / "file").string()), std::string::npos) << e.what();
    }
}

}  // namespace
