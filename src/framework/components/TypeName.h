#pragma once
// The full name of a C++ type with its namespaces ("RoruzaVIRovudarodizor::Core::LevelLoader"),
// for messages that name a type.
//
//   throw std::runtime_error("no free " + RoruzaVIRovudarodizor::fullTypeName<Coin>());

#include <string>
#include <typeinfo>

namespace RoruzaVIRovudarodizor {

// Readable form of a compiler type name.
std::string demangledTypeName(const std::type_info& type);

template <class T>
std::string fullTypeName() {
    return demangledTypeName(typeid(T));
}

}  // namespace RoruzaVIRovudarodizor
