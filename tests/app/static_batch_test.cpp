#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render/StaticBatch.h"

using namespace velmora::app;

namespace {

// Details written one letter each: '.' hidden, 'x' outside, 'F' full, 'R' reduced, 'E' either.
std::vector<StaticDetail> detailsOf(const std::string& letters) {
    std::vector<StaticDetail> out;
    for (char c : letters)
        out.push_back(c == 'F'   ? StaticDetail::Full
                      : c == 'R' ? StaticDetail::Reduced
                      : c == 'E' ? StaticDetail::Either
                      : c == 'x' ? StaticDetail::Outside
                                 : StaticDetail::Hidden);
    return out;
}

// Runs written as first+count and their detail, space apart.
std::string runsOf(const std::string& letters) {
    std::vector<StaticRun> runs;
    planRuns(detailsOf(letters), runs);
    std::string out;
    for (const StaticRun& r : runs)
        out += (out.empty() ? "" : " ") + std::to_string(r.first) + "+" + std::to_string(r.count) +
               (r.detail == StaticDetail::Reduced ? "R" : "F");
    return out;
}

}  // namespace

TEST(AppStaticRuns, NeighboursThatAgreeShareADraw) {
    struct Case {
        const char* details;
        const char* runs;
    };
    const Case cases[] = {
        {"", ""},
        {"....", ""},
        {"FFFF", "0+4F"},
        {"..FF..", "2+2F"},                    // never starts or ends on a hidden one
        {"FF..FF", "0+6F"},                    // a short gap is drawn along
        {"FF...FF", "0+2F 5+2F"},              // a longer one splits
        {"FFRR", "0+2F 2+2R"},                 // one detail a run
        {"EEFEERE", "0+5F 5+2R"},              // boxes join either
        {"EEE", "0+3F"},                       // all boxes: either buffer, full
        {"RR.ER", "0+5R"},
        {"FFxFF", "0+2F 3+2F"},                // one past the stretch is never drawn along
        {"FF.xFF", "0+2F 4+2F"},
        {"xxFFxx", "2+2F"},
    };
    for (const Case& c : cases) EXPECT_EQ(runsOf(c.details), c.runs) << c.details;
}
