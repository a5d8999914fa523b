/*
 * Turns the scanned includes of a source tree into fault lines, in two passes over one scan.
 * forbiddenIncludes maps each include to a folder and tests it against the rules. includeCycles
 * treats files as nodes of a graph, splits it into sets that reach each other, and reports one
 * shortest loop per set. Nodes are indices into the scanned list, so its sorting by path is what
 * makes ascending indices mean path order in the cycle reports.
 */
#include "layers/LayerCheck.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>

namespace velmora::layers {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool appliesTo(const LayerRule& rule, const std::string& folder) {
    // The exception is tested first so that it wins over the "*" in from, which is how a folder
    // can be exempt from a rule for every folder.
    if (contains(rule.exceptFrom, folder)) return false;
    return contains(rule.from, EVERY_FOLDER) || contains(rule.from, folder);
}

// The folder an include reaches: the top folder of a file in the tree, SDL for SDL's own headers
// ("SDL.h", "SDL_ttf.h", "SDL2/SDL.h"), else nothing the rules speak of.
std::string reachedFolder(const Include& inc) {
    if (!inc.resolved.empty()) return topFolder(inc.resolved);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return inc.target.rfind("SDL", 0) == 0 ? SDL : std::string();
}

// Strongly connected sets of files, each as indices in ascending order (Tarjan).
std::vector<std::vector<size_t>> stronglyConnected(const std::vector<std::vector<size_t>>& edges) {
    const size_t n = edges.size();
    // Visit numbers run from 0 to n - 1, so n is free to mean not visited yet.
    const size_t unseen = n;
    std::vector<size_t> index(n, unseen), low(n, 0);
    std::vector<bool> onStack(n, false);
    std::vector<size_t> stack;
    std::vector<std::vector<size_t>> sets;
    size_t next = 0;
    std::function<void(size_t)> visit = [&](size_t v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack[v] = true;
        for (size_t w : edges[v]) {
            if (index[w] == unseen) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack[w]) {
                // A file no longer on the stack belongs to a finished set and must not lower v, or
                // separate sets would merge.
                low[v] = std::min(low[v], index[w]);
            }
        }
        // An earlier file is reachable from v, so v's set is collected later, when the visit
        // returns to that file.
        if (low[v] != index[v]) return;
        std::vector<size_t> set;
        size_t w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack[w] = false;
            set.push_back(w);
        } while (w != v);
        std::sort(set.begin(), set.end());
        sets.push_back(std::move(set));
    };
    for (size_t v = 0; v < n; ++v)
        if (index[v] == unseen) visit(v);
    return sets;
}

// The shortest way from `start` back to itself inside `set`, as file indices ending at `start`;
// empty when there is none.
std::vector<size_t> shortestLoop(size_t start, const std::vector<size_t>& set,
                                 const std::vector<std::vector<size_t>>& edges) {
    // Doubles as the visited set and as the way back. For A -> B -> C -> A, the search meets A
    // again from C, then inserts C and B in turn behind the first A, giving A, B, C, A.
    std::map<size_t, size_t> cameFrom{{start, start}};
    std::deque<size_t> queue{start};
    while (!queue.empty()) {
        size_t u = queue.front();
        queue.pop_front();
        for (size_t v : edges[u]) {
            if (v == start) {
                std::vector<size_t> loop{start};
                for (size_t at = u; at != start; at = cameFrom[at]) loop.insert(loop.begin() + 1, at);
                loop.push_back(start);
                return loop;
            }
            // The binary search relies on stronglyConnected having sorted the set.
            if (!std::binary_search(set.begin(), set.end(), v) || cameFrom.count(v)) continue;
            cameFrom[v] = u;
            queue.push_back(v);
        }
    }
    return {};
}

}  // namespace

std::vector<std::string> forbiddenIncludes(const std::vector<SourceFile>& files, const std::vector<LayerRule>& rules,
                                           const std::string& rootName) {
    std::vector<std::string> faults;
    for (const SourceFile& file : files) {
        const std::string folder = topFolder(file.path);
        for (const Include& inc : file.includes) {
            const std::string reached = reachedFolder(inc);
            // Skips includes within one folder, and those that reach no folder, such as the
            // standard library or a file directly under the root.
            if (reached.empty() || reached == folder) continue;
            for (const LayerRule& rule : rules) {
                if (!appliesTo(rule, folder) || !contains(rule.forbidden, reached)) continue;
                faults.push_back(rootName + "/" + file.path + ":" + std::to_string(inc.line) + ": includes \"" +
                                 inc.target + "\": " + rule.why);
                // One include yields at most one fault, and the order of the rules picks the
                // reason. An SDL include in platform breaks the first two rules but is reported
                // under the first.
                break;
            }
        }
    }
    return faults;
}

std::vector<std::string> includeCycles(const std::vector<SourceFile>& files, const std::string& rootName) {
    std::map<std::string, size_t> byPath;
    for (size_t i = 0; i < files.size(); ++i) byPath[files[i].path] = i;
    std::vector<std::vector<size_t>> edges(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        for (const Include& inc : files[i].includes) {
            // An unresolved include has an empty path, which matches no scanned file, so it adds
            // no edge.
            auto found = byPath.find(inc.resolved);
            if (found != byPath.end()) edges[i].push_back(found->second);
        }

    std::vector<std::vector<size_t>> loops;
    for (const std::vector<size_t>& set : stronglyConnected(edges)) {
        std::vector<size_t> loop = shortestLoop(set.front(), set, edges);
        // A set of one file has a loop only if the file includes itself.
        if (!loop.empty()) loops.push_back(std::move(loop));
    }
    // Sets come out in the order the visits finish, so sorting by index puts the reports in path
    // order.
    std::sort(loops.begin(), loops.end());

    std::vector<std::string> faults;
    for (const std::vector<size_t>& loop : loops) {
        std::string text = "header include cycle: ";
        for (size_t k = 0; k < loop.size(); ++k) text += (k ? " -> " : "") + rootName + "/" + files[loop[k]].path;
        faults.push_back(std::move(text));
    }
    return faults;
}

std::vector<std::string> checkLayers(const std::filesystem::path& root, const std::vector<LayerRule>& rules) {
    std::vector<SourceFile> files = scanIncludes(root);
    const std::string rootName = normalRoot(root).filename().string();
    std::vector<std::string> faults = forbiddenIncludes(files, rules, rootName);
    std::vector<std::string> cycles = includeCycles(files, rootName);
    faults.insert(faults.end(), cycles.begin(), cycles.end());
    return faults;
}

}  // namespace velmora::layers
