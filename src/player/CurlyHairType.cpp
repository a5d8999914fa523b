/*
 * Supplies the text names of the strand kinds, indexed by their enum values.
 */
#include "player/CurlyHairType.h"

#include <array>

namespace {
constexpr std::array<const char*, 2> CURLY_HAIR_TYPE_NAMES{"Blend", "RemovableSkinnedMesh"};
}

std::span<const char* const> velmoraEnumNames(CurlyHairType) { return CURLY_HAIR_TYPE_NAMES; }
