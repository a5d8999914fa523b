#pragma once
// One PNG that shows a run at a glance: up to a dozen of its screenshots, evenly spread over the run,
// scaled down and laid out in rows of four in the order they were taken.
//
//   if (!writeContactSheet(shots.written(), "run/contact-sheet.png", error)) ...;

#include <string>
#include <vector>

namespace velmora::app {

// False with `error` naming the file that could not be read or written; nothing is written for no frames.
bool writeContactSheet(const std::vector<std::string>& frames, const std::string& path, std::string& error);

// Which of `count` frames the sheet shows: all of them up to `cells`, else `cells` spread evenly from the
// first to the last.
std::vector<size_t> contactSheetPicks(size_t count, size_t cells);

}  // namespace velmora::app
