#pragma once
// How a strand of the braid shows its straightness: a blend-shape weight (0 curly, 100 straight)
// or a curly mesh that is shown while curly and hidden once straight.
//
//   "CurlyHair": {"_type": "Blend", "_skinnedMesh": "strand-a"}

#include <span>

enum class CurlyHairType : int { Blend = 0, RemovableSkinnedMesh = 1 };

std::span<const char* const> velmoraEnumNames(CurlyHairType);
