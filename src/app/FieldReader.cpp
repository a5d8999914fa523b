#include "app/FieldReader.h"

#include <typeindex>

namespace velmora::app {

Json readField(const TypeRegistry& registry, const Component& component, const std::string& field) {
    const TypeInfo* info = registry.find(std::type_index(typeid(component)));
    const ErasedField* f = info ? info->field(field) : nullptr;
    return f ? f->write(component) : Json();
}

std::string registeredTypeName(const TypeRegistry& registry, const Component& component) {
    const TypeInfo* info = registry.find(std::type_index(typeid(component)));
    return info ? info->name : std::string();
}

}  // namespace velmora::app
