/*
 * Gives each decoration kind its text name, listed in the order of the enum values.
 */
#include "shop/DecorationType.h"

#include <array>

namespace {
constexpr std::array<const char*, 13> DECORATION_TYPE_NAMES = {
    "BARRETTE_1",  "BARRETTE_2",  "ELASTIC_1",   "ELASTIC_2", "ELASTIC_3", "ELASTIC_4", "HAIR_RING_1",
    "HAIR_RING_2", "HAIR_RING_3", "HAIR_RING_4", "STARS",     "GEMS",      "NONE"};
}

std::span<const char* const> velmoraEnumNames(DecorationType) { return DECORATION_TYPE_NAMES; }

std::string decorationTypeName(DecorationType type) {
    // A negative value becomes a huge size_t, so one comparison guards both ends: 4 gives
    // "ELASTIC_3", 13 gives "13" and -1 gives "-1".
    const auto i = static_cast<size_t>(type);
    return i < DECORATION_TYPE_NAMES.size() ? DECORATION_TYPE_NAMES[i] : std::to_string(static_cast<int>(type));
}
