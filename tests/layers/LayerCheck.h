#pragma once
// The layer check: forbidden includes and header include cycles in a source tree, one line each.
//
// A forbidden include reads "src/platform/core/A.h:3: includes \"run/B.h\": <the rule's why>"
// (the root's own name, then the path under it). A cycle reads
// "header include cycle: src/a/X.h -> src/b/Y.h -> src/a/X.h", one per set of headers that
// reach each other, starting from the first of them by path.
//
//   for (const std::string& fault : checkLayers(sourceDir, layerRules())) std::cerr << fault << '\n';

#include <filesystem>
#include <string>
#include <vector>

#include "layers/IncludeScan.h"
#include "layers/LayerRules.h"

namespace velmora::layers {

std::vector<std::string> forbiddenIncludes(const std::vector<SourceFile>& files, const std::vector<LayerRule>& rules,
                                           const std::string& rootName);

std::vector<std::string> includeCycles(const std::vector<SourceFile>& files, const std::string& rootName);

// Both of the above over the tree at `root`, forbidden includes first.
std::vector<std::string> checkLayers(const std::filesystem::path& root, const std::vector<LayerRule>& rules);

}  // namespace velmora::layers
