#pragma once
// The two braid upgrades. Settings treat every value other than LENGT as VOLUME.
//
//   settings->getLevel(ModificationType::LENGT);

#include <cstdint>
#include <span>

enum class ModificationType : int32_t {
    LENGT = 0,
    VOLUME = 1,
};

std::span<const char* const> velmoraEnumNames(ModificationType);
