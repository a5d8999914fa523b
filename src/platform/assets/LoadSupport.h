#pragma once
// Pieces shared by the scene, prefab and settings loaders (internal to src/platform/assets).
// Every fault is a LoadError whose text already names the file, the object and the field, so a
// loader only has to prefix what it adds.
//
//   Json doc = parseDocument(text, "assets/Scenes/Level 1.json");
//   checkKeys(doc, {"objects"}, "assets/Scenes/Level 1.json");

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "platform/core/TypeRegistry.h"

namespace velmora {

struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A JSON library message without its "[json.exception...] " prefix; designers need the rest.
std::string jsonMessage(const char* what);

// Parses `text`; a syntax error becomes "<label>: bad JSON: ..." with line and column.
Json parseDocument(const std::string& text, const std::string& label);

// Refuses any key of `j` that is not in `allowed`, listing the known ones.
void checkKeys(const Json& j, std::initializer_list<const char*> allowed, const std::string& where);

// Reads the members of `fields` (a JSON object) into `target` through the registry's fields.
void readObjectFields(Object& target, const TypeInfo& info, const Json& fields, ReadContext& ctx,
                      const std::string& where);

// One plain value (no references) from `entry[key]`.
template <class V>
void readValue(const Json& entry, const char* key, V& out, const std::string& where) {
    ReadContext none;
    try {
        FieldCodec<V>::read(out, entry[key], none);
    } catch (const std::exception& e) {
        throw LoadError(where + ", key '" + key + "': " + e.what());
    }
}

}  // namespace velmora
