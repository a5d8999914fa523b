#pragma once
// Registers every game component and settings asset so that scene files can name them.

namespace velmora { class TypeRegistry; }

void registerGameTypes(velmora::TypeRegistry& registry);
