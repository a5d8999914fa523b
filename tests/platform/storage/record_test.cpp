/*
 * Tests the conversion of plain structs to JSON text and back. Each sample struct lists its
 * members in a static describe(), and recordToJson, RecordWriter and recordFromJson work from that
 * list. The writing tests compare against literal text, against recordToJson, or against the text
 * dumped from writeFields. The reading tests start from a record with known values, read into it,
 * then check both the record and the RecordReadResult, because a read can change some members and
 * still report problems with others.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/storage/Record.h"

using velmora::recordFromJson;
using velmora::RecordReadResult;
using velmora::recordToJson;

namespace {

// describe() is a template because a derived record passes its own Fields object, as
// ProgressRecord does with Fields<ProgressRecord>. A fixed Fields<BaseRecord> parameter would not
// accept that call.
struct BaseRecord {
    int levelIndex = 0;
    template <class F>
    static void describe(F& f) {
        f("levelIndex", &BaseRecord::levelIndex);
    }
};

struct ProgressRecord : BaseRecord {
    bool isTutorialNeeded = true;
    int coins = 0;
    static void describe(velmora::Fields<ProgressRecord>& f) {
        // Describing the base first is what puts levelIndex ahead of this struct's own members in
        // the written text; moving this call changes the order that the exact-text test expects.
        BaseRecord::describe(f);
        f("isTutorialNeeded", &ProgressRecord::isTutorialNeeded)("coins", &ProgressRecord::coins);
    }
};

// The defaults are deliberately not empty: a read that leaves a member alone shows as "none" or
// {1, 2}, distinct from one that stored an empty value.
struct NamedRecord {
    std::string name = "none";
    std::vector<int> marks{1, 2};
    static void describe(velmora::Fields<NamedRecord>& f) {
        f("name", &NamedRecord::name)("marks", &NamedRecord::marks);
    }
};

// Compares member by member, so a member added to ProgressRecord must be added here too, or the
// round-trip and reading tests will pass without checking it.
bool sameProgress(const ProgressRecord& a, const ProgressRecord& b) {
    return a.levelIndex == b.levelIndex && a.isTutorialNeeded == b.isTutorialNeeded && a.coins == b.coins;
}

TEST(RecordJson, WritesMembersInDeclarationOrderBaseFirst) {
    EXPECT_EQ(recordToJson(ProgressRecord{}), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":0})");
    ProgressRecord p;
    p.levelIndex = 14;
    p.isTutorialNeeded = false;
    p.coins = -3;
    EXPECT_EQ(recordToJson(p), R"({"levelIndex":14,"isTutorialNeeded":false,"coins":-3})");
}

// A kept buffer is written over, whatever it held: longer text, or a record of more members.
TEST(RecordJson, WritingIntoAKeptBufferGivesTheSameText) {
    const velmora::RecordWriter<ProgressRecord> write;
    ProgressRecord p;
    p.coins = 1234567890;
    // 300 characters is longer than any text this record produces, so the first pass must shorten
    // the buffer. The next pass goes from a ten-digit coins value to 5, nine characters less,
    // where a leftover tail would show up in the comparison.
    std::string text(300, 'x');
    for (int coins : {1234567890, 5, -1}) {
        p.coins = coins;
        write.write(p, text);
        ASSERT_EQ(text, recordToJson(p)) << coins;
    }
}

TEST(RecordJson, RoundTripsEveryValue) {
    ProgressRecord p;
    p.levelIndex = INT_MAX;
    p.isTutorialNeeded = false;
    p.coins = INT_MIN;
    // The defaults here (0, true, 0) differ from p in all three members, so a member that was not
    // read back makes the comparison fail.
    ProgressRecord back;
    EXPECT_TRUE(recordFromJson(recordToJson(p), back).ok());
    EXPECT_TRUE(sameProgress(back, p));

    NamedRecord n;
    // The quote, backslash and newline must be escaped in JSON, while \xC3\xA9 is one two-byte
    // UTF-8 character that has to come back as the same bytes.
    n.name = "quote \" slash \\ \xC3\xA9 \n";
    // nBack starts with {1, 2}, so an empty list in the text has to replace the old contents, not
    // be taken as nothing to read.
    n.marks = {};
    NamedRecord nBack;
    EXPECT_TRUE(recordFromJson(recordToJson(n), nBack).ok());
    EXPECT_EQ(nBack.name, n.name);
    EXPECT_TRUE(nBack.marks.empty());
}

// One member of each kind under test, including a nested record. The test below fills it by
// position, so reordering the members shifts the values in its rows.
struct MixedRecord {
    bool flag = false;
    int whole = 0;
    unsigned count = 0;
    float part = 0;
    std::string text;
    std::vector<int> marks;
    ProgressRecord progress;
    static void describe(velmora::Fields<MixedRecord>& f) {
        f("flag", &MixedRecord::flag)("whole", &MixedRecord::whole)("count", &MixedRecord::count)(
            "part", &MixedRecord::part)("text", &MixedRecord::text)("marks", &MixedRecord::marks)(
            "progress", &MixedRecord::progress);
    }
};

// The record's text is written without the library's tree; it must be the library's text exactly.
TEST(RecordJson, WritesTheLibrarysTextForEveryKindOfMember) {
    // The rows cover all defaults, the integer limits, a negative, a very large and a fractional
    // float, escaped and control characters, multi-byte UTF-8, and empty and filled lists.
    const std::vector<MixedRecord> cases = {
        {},
        {true, INT_MIN, UINT_MAX, -0.5f, "plain ASCII ~ text", {1, -2}, {}},
        {false, INT_MAX, 1, 1e30f, "quote \" slash \\ tab \t bell \x07 del \x7f", {}, {}},
        {true, -1, 0, 3.25f, "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", {0}, {}},
    };
    for (const MixedRecord& c : cases)
        EXPECT_EQ(recordToJson(c), velmora::writeFields(c, velmora::describeFields<MixedRecord>()).dump()) << c.text;
}

// One row of the reading table. parsed is false when the text is not JSON or its top level is not
// an object; a bad or missing member leaves it true and shows up in problemParts instead.
struct ReadCase {
    const char* name;
    const char* text;
    ProgressRecord expected;
    bool parsed;
    std::vector<std::string> problemParts;  // each must appear in the summary; none: ok()
};

ProgressRecord progress(int level, bool tutorial, int coins) {
    ProgressRecord p;
    p.levelIndex = level;
    p.isTutorialNeeded = tutorial;
    p.coins = coins;
    return p;
}

TEST(RecordJson, ReadingKeepsWhatCannotBeRead) {
    // The record starts from these values, so "kept" is visible as these numbers.
    const ProgressRecord start = progress(0, true, 0);
    // Rows expecting start check that nothing was changed. For example, 99999999999 is beyond
    // INT_MAX (2147483647), so coins stays 0 rather than becoming a wrapped or clamped number.
    // With "coins":"5" the string is not converted: coins stays 0 while levelIndex still becomes
    // 3.
    const ReadCase cases[] = {
        {"complete", R"({"levelIndex":4,"isTutorialNeeded":false,"coins":3})", progress(4, false, 3), true, {}},
        {"any member order", R"({"coins":3,"levelIndex":4,"isTutorialNeeded":false})", progress(4, false, 3), true, {}},
        {"white space",
         " {\n \"coins\" : 3, \"levelIndex\": 0, \"isTutorialNeeded\": true }\n",
         progress(0, true, 3),
         true,
         {}},
        {"unknown members beside a complete record ignored",
         R"({"levelIndex":2,"gems":9,"isTutorialNeeded":true,"coins":0,"nested":{"a":[1]}})",
         progress(2, true, 0),
         true,
         {}},
        {"missing members keep defaults and are reported",
         R"({"levelIndex":2})",
         progress(2, true, 0),
         true,
         {"member 'isTutorialNeeded' is missing", "member 'coins' is missing"}},
        {"a misspelled member is missing, and the stray one is named",
         R"({"LevelIndex":7,"isTutorialNeeded":false,"coins":1})",
         progress(0, false, 1),
         true,
         {"member 'levelIndex' is missing (the record has 'LevelIndex'"}},
        {"whole float counts as int",
         R"({"coins":5.0,"levelIndex":0,"isTutorialNeeded":true})",
         progress(0, true, 5),
         true,
         {}},
        {"wrong-typed member",
         R"({"levelIndex":3,"coins":"5","isTutorialNeeded":true})",
         progress(3, true, 0),
         true,
         {"member 'coins'", "a string"}},
        {"int for a bool",
         R"({"isTutorialNeeded":0,"coins":1,"levelIndex":0})",
         progress(0, true, 1),
         true,
         {"member 'isTutorialNeeded'"}},
        {"int out of range",
         R"({"coins":99999999999,"levelIndex":0,"isTutorialNeeded":true})",
         start,
         true,
         {"member 'coins'", "range"}},
        {"a negative balance is a balance",
         R"({"coins":-40,"levelIndex":1,"isTutorialNeeded":true})",
         progress(1, true, -40),
         true,
         {}},
        {"two bad members",
         R"({"levelIndex":null,"coins":[1],"isTutorialNeeded":true})",
         start,
         true,
         {"member 'levelIndex'", "member 'coins'"}},
        {"not JSON", R"({"levelIndex":4,)", start, false, {"not JSON"}},
        {"empty text", "", start, false, {"not JSON"}},
        {"a list", "[1,2]", start, false, {"expected a JSON object", "a list"}},
        {"a number", "7", start, false, {"expected a JSON object"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row, so values read by one case cannot hide a member that the next
        // one fails to read.
        ProgressRecord r = start;
        const RecordReadResult result = recordFromJson(c.text, r);
        EXPECT_TRUE(sameProgress(r, c.expected)) << recordToJson(r);
        EXPECT_EQ(result.parsed, c.parsed);
        // An empty problemParts is itself an expectation: ok() must be true. That is how the rows
        // with unknown members or 5.0 for an int assert that no problem is reported.
        EXPECT_EQ(result.ok(), c.problemParts.empty()) << result.summary();
        for (const auto& part : c.problemParts)
            EXPECT_NE(result.summary().find(part), std::string::npos) << result.summary();
    }
}

TEST(RecordJson, ListThatFailsHalfwayKeepsTheWholeOldList) {
    NamedRecord r;
    // The 7 is readable and "x" is not, so storing elements as they are read would leave a partial
    // list such as {7}. The expected result is the untouched default {1, 2}.
    const auto result = recordFromJson(R"({"marks":[7,"x",9],"name":"kept"})", r);
    EXPECT_EQ(r.marks, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.name, "kept") << "a bad member does not stop the others";
    EXPECT_NE(result.summary().find("member 'marks'"), std::string::npos) << result.summary();
}

}  // namespace
