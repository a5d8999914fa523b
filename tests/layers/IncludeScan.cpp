/*
 * Walks a source tree and records the includes of each C++ file with their line numbers.
 * scanIncludes fixes the root's form through normalRoot, and readIncludes then matches a file line
 * by line and resolves the targets against that same root.
 */
#include "layers/IncludeScan.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace fs = std::filesystem;

namespace velmora::layers {

namespace {

bool isSource(const fs::path& p) {
    // The comparison is exact and includes the dot, so a file with an extension outside this list
    // is not scanned.
    static const std::array<std::string, 6> EXTENSIONS{".h", ".hpp", ".inl", ".cpp", ".cc", ".mm"};
    return std::find(EXTENSIONS.begin(), EXTENSIONS.end(), p.extension().string()) != EXTENSIONS.end();
}

// Root-relative path of `candidate` when it is a file inside the root, else empty.
std::string insideRoot(const fs::path& root, const fs::path& candidate) {
    // With an error code, a path that can't be examined counts as no file instead of throwing.
    std::error_code ec;
    if (!fs::is_regular_file(candidate, ec)) return {};
    // Both paths are compared as text, so root must already be normal. From /p/src, a candidate
    // /p/src/a/../../x.h becomes ../x.h and is refused.
    fs::path rel = candidate.lexically_normal().lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") return {};
    return rel.generic_string();
}

std::vector<Include> readIncludes(const fs::path& root, const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    // Anchored at the line's start, so an include behind // is not matched.
    static const std::regex INCLUDE(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch m;
        if (!std::regex_search(text, m, INCLUDE)) continue;
        Include inc{line, m[2].str(), {}};
        if (m[1] == "\"") inc.resolved = insideRoot(root, file.parent_path() / inc.target);
        // Reached by angle-bracket includes and by quoted ones with no match beside the file.
        if (inc.resolved.empty()) inc.resolved = insideRoot(root, root / inc.target);
        found.push_back(std::move(inc));
    }
    return found;
}

}  // namespace

std::vector<SourceFile> scanIncludes(const fs::path& rootIn) {
    const fs::path root = normalRoot(rootIn);
    if (!fs::is_directory(root)) throw std::runtime_error("not a source directory: " + rootIn.string());
    std::vector<SourceFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || !isSource(entry.path())) continue;
        files.push_back({entry.path().lexically_relative(root).generic_string(), readIncludes(root, entry.path())});
    }
    // Directory iteration has no specified order.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

fs::path normalRoot(const fs::path& root) {
    fs::path normal = fs::absolute(root).lexically_normal();
    // A trailing separator leaves the last path element empty, and parent_path() then drops just
    // the separator.
    return normal.has_filename() ? normal : normal.parent_path();
}

std::string topFolder(const std::string& relativePath) {
    size_t slash = relativePath.find('/');
    return slash == std::string::npos ? std::string() : relativePath.substr(0, slash);
}

}  // namespace velmora::layers
