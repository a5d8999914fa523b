#pragma once
// Runs the velmora program in this process, as its command line would, and hands back its exit
// status and, when asked, what it printed.
//
//   int status = runVelmora({"--headless", "--frames", "30"});
//   std::string out = runVelmoraPrinting({"--replay", "run.jsonl"}, status);

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"

namespace velmora::test {

inline int runVelmora(std::vector<std::string> args) {
    args.insert(args.begin(), "velmora");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return runApp(static_cast<int>(argv.size()), argv.data());
}

// Standard output, or standard error with `errors`.
inline std::string runVelmoraPrinting(std::vector<std::string> args, int& status, bool errors = false) {
    if (errors) ::testing::internal::CaptureStderr();
    else ::testing::internal::CaptureStdout();
    status = runVelmora(std::move(args));
    return errors ? ::testing::internal::GetCapturedStderr() : ::testing::internal::GetCapturedStdout();
}

}  // namespace velmora::test
