#pragma once
// Reads the described fields of a component or settings asset the way scene files write them,
// through the type registry: numbers, texts and choices as values, a reference as the name of
// the object it points at (null when it points at nothing), a list as a list of those. Tools
// that inspect a level (the autoplay, the level checker) use it for fields the game keeps
// private; `referencedObjects` gives what a reference field points at.
//
//   std::optional<Json> action = readField(rt.registry(), *control, "_action");   // "START_PLAY"
//   auto marks = referencedObjects(rt.registry(), *finish, "_finishParts");      // Transforms
//   if (marks) for (Object* o : *marks) if (auto* t = dynamic_cast<Transform*>(o)) ...

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

namespace velmora::app {

// The field's value; none when the type is not registered or has no such field.
std::optional<Json> readField(const TypeRegistry& registry, const Object& object, const std::string& field);

// What a reference field (or a list of them) points at, in order, null for an empty entry; none
// when there is no such field.
std::optional<std::vector<Object*>> referencedObjects(const TypeRegistry& registry, Object& object,
                                                      const std::string& field);

// The registered type name; empty when the type is not registered.
std::string registeredTypeName(const TypeRegistry& registry, const Object& object);

}  // namespace velmora::app
