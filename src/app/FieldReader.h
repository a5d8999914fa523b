#pragma once
// Reads a component's described fields the way scene files write them, through the type
// registry: numbers, texts and choices as values, a reference as the name of the object it
// points at (null when it points at nothing), a list as a list of those. Tools that inspect a
// level (the autoplay, the level checker) use it for fields the game keeps private.
//
//   Json action = readField(rt.registry(), *control, "_action");   // "START_PLAY"
//   if (readField(rt.registry(), *tube, "_tubePath").is_null()) ...  // the path is missing

#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace velmora::app {

// The field's value; null when the component's type is not registered or has no such field.
Json readField(const TypeRegistry& registry, const Component& component, const std::string& field);

// The component's registered type name; empty when it is not registered.
std::string registeredTypeName(const TypeRegistry& registry, const Component& component);

}  // namespace velmora::app
