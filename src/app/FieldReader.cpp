/*
 * Finds an object's type information by its runtime class, then lets the named field's own
 * accessors do the reading. Both field readers return none on a failed lookup, which callers can
 * tell apart from a field that exists but holds null.
 */
#include "app/FieldReader.h"

#include <typeindex>

namespace velmora::app {
namespace {

const ErasedField* findField(const TypeRegistry& registry, const Object& object, const std::string& field) {
    // typeid on a polymorphic reference gives the most derived class, so a component passed as
    // Object is looked up under its own type.
    const TypeInfo* info = registry.find(std::type_index(typeid(object)));
    return info ? info->field(field) : nullptr;
}

}  // namespace

std::optional<Json> readField(const TypeRegistry& registry, const Object& object, const std::string& field) {
    const ErasedField* f = findField(registry, object, field);
    if (!f) return std::nullopt;
    return f->write(object);
}

std::optional<std::vector<Object*>> referencedObjects(const TypeRegistry& registry, Object& object,
                                                      const std::string& field) {
    const ErasedField* f = findField(registry, object, field);
    if (!f) return std::nullopt;
    // A copy onto itself hands every set reference to the remapper, in order, and changes nothing;
    // the written form says where the empty entries are.
    std::vector<Object*> set;
    CopyContext ctx{[&set](Object* o) {
        set.push_back(o);
        return o;
    }};
    f->copy(object, object, ctx);
    const Json written = f->write(object);
    std::vector<Object*> out;
    size_t next = 0;
    auto take = [&](const Json& entry) {
        // A null entry takes nothing from set: written as ["A", null, "B"] with set {a, b}, the
        // result is {a, null, b}. The bound check gives null if fewer references were gathered
        // than written.
        out.push_back(entry.is_null() || next >= set.size() ? nullptr : set[next++]);
    };
    if (written.is_array()) {
        for (const Json& entry : written) take(entry);
    } else {
        take(written);
    }
    return out;
}

std::string registeredTypeName(const TypeRegistry& registry, const Object& object) {
    const TypeInfo* info = registry.find(std::type_index(typeid(object)));
    return info ? info->name : std::string();
}

}  // namespace velmora::app
