#pragma once

namespace velmora::test {

// Sanitizer builds run several times slower, so their long plays cover a shorter stretch of the game.
inline constexpr bool SANITIZED_BUILD = VELMORA_SANITIZED_BUILD != 0;

}  // namespace velmora::test
