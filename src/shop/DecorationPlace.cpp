/*
 * Lists the place names in enum order, so a name's index is its value.
 */
#include "shop/DecorationPlace.h"

#include <array>

namespace {
constexpr std::array<const char*, 3> DECORATION_PLACE_NAMES = {"RUBBER_BAND_PLACE", "HEAD_PLACE", "BRAID_PLACE"};
}

std::span<const char* const> velmoraEnumNames(DecorationPlace) { return DECORATION_PLACE_NAMES; }
