// --store-log writes the store after each commit that reached it, one JSON line each: a purchase
// made in one transaction scope is one line holding the coins and the item together, and a save
// that commits nothing adds nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/StoreLog.h"
#include "platform/storage/StorageTestSupport.h"

namespace velmora::test {
namespace {

std::vector<nlohmann::json> linesOf(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(StoreLog, WritesTheStoreOncePerCommit) {
    ScratchDir dir;
    auto store = KeyValueStore::openMemory();
    int frame = 7;
    app::StoreLog log(*store, [&frame] { return frame; });
    std::string error;
    ASSERT_TRUE(log.open((dir.path() / "commits.jsonl").string(), error)) << error;

    store->setInt("coins", 100);
    store->save();
    frame = 9;
    {
        KeyValueStore::Transaction purchase(*store);
        store->setInt("coins", 40);
        store->save();
        store->setString("ELASTIC_3", "ELASTIC_3");
        store->save();
    }
    store->save();

    const auto lines = linesOf(dir.path() / "commits.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"frame":7,"store":{"coins":100}})"));
    EXPECT_EQ(lines[1], nlohmann::json::parse(R"({"frame":9,"store":{"ELASTIC_3":"ELASTIC_3","coins":40}})"));
}

TEST(StoreLog, AFileThatCannotBeWrittenIsNamed) {
    ScratchDir dir;
    auto store = KeyValueStore::openMemory();
    app::StoreLog log(*store, [] { return 0; });
    std::string error;
    const std::string file = (dir.path() / "missing" / "commits.jsonl").string();
    EXPECT_FALSE(log.open(file, error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
}

}  // namespace
}  // namespace velmora::test
