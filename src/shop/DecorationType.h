#pragma once
// The decoration kinds. Their names are also the store keys of the shop ("ELASTIC_3" and
// "UseELASTIC_3"), so they must never be renamed.
//
//   std::string key = decorationTypeName(DecorationType::ELASTIC_3);   // "ELASTIC_3"

#include <cstdint>
#include <span>
#include <string>

enum class DecorationType : int32_t {
    BARRETTE_1 = 0,
    BARRETTE_2 = 1,
    ELASTIC_1 = 2,
    ELASTIC_2 = 3,
    ELASTIC_3 = 4,
    ELASTIC_4 = 5,
    HAIR_RING_1 = 6,
    HAIR_RING_2 = 7,
    HAIR_RING_3 = 8,
    HAIR_RING_4 = 9,
    STARS = 10,
    GEMS = 11,
    NONE = 12,
};

std::span<const char* const> velmoraEnumNames(DecorationType);
// The kind's name; a value outside the list reads as its number.
std::string decorationTypeName(DecorationType type);
