/*
 * Supplies the names of the enum's values, in numeric order from 0.
 */
#include "shop/ModificationType.h"

#include <array>

namespace {
constexpr std::array<const char*, 2> MODIFICATION_TYPE_NAMES = {"LENGT", "VOLUME"};
}

std::span<const char* const> velmoraEnumNames(ModificationType) { return MODIFICATION_TYPE_NAMES; }
