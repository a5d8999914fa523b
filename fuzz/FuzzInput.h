#pragma once
// Shared pieces of the fuzz targets: the game's runtime as a fresh launch would set it up (every
// type registered, a memory store, a quiet log, no asset files), and the split of one input into
// the texts a target feeds.
//
//   velmora::Runtime rt;
//   fuzz::prepareRuntime(rt);
//   auto parts = fuzz::splitInput(data, size, 3);   // scene \0 prefab \0 settings

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Assets.h"
#include "platform/core/Runtime.h"

namespace fuzz {

// Where no asset file can be found: a fuzz run reads only the texts it is given.
inline constexpr const char* NO_ASSET_FILES = "/nonexistent/velmora-fuzz-assets";

inline void prepareRuntime(velmora::Runtime& rt) {
    rt.log().setEcho(false);
    rt.log().setCapacity(1000);
    rt.random().seed(1);
    rt.assets().setRoot(NO_ASSET_FILES);
    velmora::registerPlatformTypes(rt.registry());
    registerGameTypes(rt.registry());
}

// Up to `count` parts separated by NUL bytes; missing parts are empty.
inline std::vector<std::string> splitInput(const uint8_t* data, size_t size, size_t count) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && parts.size() < count) parts.emplace_back();
        else parts.back().push_back(static_cast<char>(data[i]));
    }
    parts.resize(count);
    return parts;
}

// A broken promise of the code under test: reported and turned into a crash the fuzzer keeps.
[[noreturn]] inline void fault(const std::string& what) {
    std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
    std::abort();
}

}  // namespace fuzz
