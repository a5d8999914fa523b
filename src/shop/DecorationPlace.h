#pragma once
// Where a decoration sits on the character; one decoration is worn per place. The scene gives
// each decoration object its place; kinds are not tied to places by code.
//
//   if (decoration->getPlace() == DecorationPlace::HEAD_PLACE) ...

#include <cstdint>
#include <span>

enum class DecorationPlace : int32_t {
    RUBBER_BAND_PLACE = 0,
    HEAD_PLACE = 1,
    BRAID_PLACE = 2,
};

std::span<const char* const> velmoraEnumNames(DecorationPlace);
