#pragma once
// The #include lines of every C++ file under a source root, as the layer check reads them.
//
// An include is resolved the way the compiler sees it with the root on the include path: next to
// the including file first, then from the root. One that names no file under the root (the
// standard library, SDL, SQLite) keeps an empty `resolved`. Paths are relative to the root, with
// '/' separators, and files come sorted by path so that reports read the same on every run.
//
//   for (const SourceFile& f : scanIncludes("src"))
//       for (const Include& inc : f.includes)
//           if (!inc.resolved.empty()) edge(f.path, inc.resolved);

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::layers {

struct Include {
    int line = 0;          // 1-based, in the including file
    std::string target;    // as written between the quotes or angle brackets
    std::string resolved;  // the included file relative to the root; empty when outside it
};

struct SourceFile {
    std::string path;  // relative to the root
    std::vector<Include> includes;
};

// Throws std::runtime_error when the root is not a directory or a file cannot be read.
std::vector<SourceFile> scanIncludes(const std::filesystem::path& root);

// The root as an absolute path without a trailing separator ("src/" reads as ".../src").
std::filesystem::path normalRoot(const std::filesystem::path& root);

// The top folder of a root-relative path ("platform" for "platform/core/Runtime.h"); empty for a
// file directly under the root.
std::string topFolder(const std::string& relativePath);

}  // namespace velmora::layers
