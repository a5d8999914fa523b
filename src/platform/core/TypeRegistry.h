/*
 * Turns each registered C++ type into a TypeInfo record whose functions work on plain Object
 * references, so code that knows a type only by name can make, read, write and copy it.
 * Registration runs describeFields once and wraps every typed accessor in a lambda that casts back
 * to the type. Records sit in one deque, and two maps lead from name and from type to an index in
 * it.
 */
#pragma once
// The component and settings-asset types that scene files, prefabs and copies can name.
//
//   registry.addComponent<PlayerMovement>("PlayerMovement");
//   registry.addAsset<SceneLoaderSettings>("SceneLoaderSettings");

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentPool.h"
#include "platform/core/Fields.h"

namespace velmora {

// One described field with its type erased. The functions cast without checking, so they may only
// be given objects of the type whose TypeInfo holds this field.
struct ErasedField {
    std::string name;
    std::function<void(Object&, const Json&, ReadContext&)> read;
    std::function<Json(const Object&)> write;
    std::function<void(const Object&, Object&, CopyContext&)> copy;
    bool required = false;
};

struct TypeInfo {
    std::string name;
    // std::type_index has no default constructor, so void stands in until add() sets the real
    // type.
    std::type_index type = typeid(void);
    bool isAsset = false;
    std::function<std::unique_ptr<Object>()> create;
    // For a component type: one made in the given pool (on the heap when none).
    std::function<ComponentPtr(ComponentPool*)> createComponent;
    std::vector<ErasedField> fields;
    // What the description declares (Requirements.h); the functions are empty when it declares none.
    std::string requiredOnlyWith;
    std::function<void(const Object&, std::vector<SetupProblem>&)> check;
    std::function<void(const Object&, std::vector<Lure>&)> lures;

    // A new default-made instance as a `T` (Component, SettingsAsset...); none when the type
    // cannot be made without arguments or is not a `T`.
    template <class T> std::unique_ptr<T> createAs() const {
        if (!create) return nullptr;
        std::unique_ptr<Object> made = create();
        T* typed = dynamic_cast<T*>(made.get());
        if (!typed) return nullptr;
        // Ownership moves only once the cast has succeeded; after a failed cast `made` still owns
        // the instance and deletes it.
        made.release();
        return std::unique_ptr<T>(typed);
    }

    // Linear search; the pointer refers into `fields` and lasts as long as that vector is
    // unchanged.
    const ErasedField* field(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

class TypeRegistry {
public:
    template <class T>
    void addComponent(const std::string& name) {
        add<T>(name, false);
    }
    template <class T>
    void addAsset(const std::string& name) {
        add<T>(name, true);
    }

    const TypeInfo* find(const std::string& name) const {
        auto it = _byName.find(name);
        return it == _byName.end() ? nullptr : &_types[it->second];
    }
    const TypeInfo* find(std::type_index type) const {
        auto it = _byType.find(type);
        return it == _byType.end() ? nullptr : &_types[it->second];
    }
    template <class T>
    const TypeInfo* find() const {
        return find(std::type_index(typeid(T)));
    }
    const std::deque<TypeInfo>& types() const { return _types; }

private:
    template <class T>
    void add(const std::string& name, bool isAsset) {
        static_assert(std::is_base_of_v<Object, T>);
        // The first registration of a name wins, and a repeat is ignored without a message.
        if (_byName.count(name)) return;
        TypeInfo info;
        info.name = name;
        info.type = typeid(T);
        info.isAsset = isAsset;
        // Abstract types and those without a default constructor are still registered, but
        // `create` stays empty and callers have to test it, as createAs does.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.create = [] {
                auto made = std::make_unique<T>();
                if constexpr (std::is_base_of_v<Component, T>) Component::stamp(*made);
                return std::unique_ptr<Object>(std::move(made));
            };
        if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.createComponent = [](ComponentPool* pool) {
                ComponentPtr made = makeComponent<T>(pool);
                // The cast hands stamp the concrete type, just as `create` does above.
                Component::stamp(static_cast<T&>(*made));
                return made;
            };
        const Fields<T> described = describeFields<T>();
        for (auto& f : described.list()) {
            // The accessors are captured by value because `described` is a local that ends with
            // this call, while the record lives on.
            info.fields.push_back(ErasedField{
                f.name, [r = f.read](Object& o, const Json& j, ReadContext& c) { r(static_cast<T&>(o), j, c); },
                [w = f.write](const Object& o) { return w(static_cast<const T&>(o)); },
                [cp = f.copy](const Object& s, Object& d, CopyContext& c) {
                    cp(static_cast<const T&>(s), static_cast<T&>(d), c);
                },
                f.required});
        }
        info.requiredOnlyWith = described.requiredOnlyWith();
        // Without a rule `check` stays empty, and calling an empty std::function throws, so
        // callers test it first; the same goes for `lures`.
        if (auto rule = described.rule())
            info.check = [rule](const Object& o, std::vector<SetupProblem>& out) {
                rule(static_cast<const T&>(o), out);
            };
        if (auto lures = described.lures())
            info.lures = [lures](const Object& o, std::vector<Lure>& out) { lures(static_cast<const T&>(o), out); };
        // The size before push_back is the index the new record will get: the third type is stored
        // under 2.
        _byName[name] = _types.size();
        // emplace keeps an existing entry, so a type registered under a second name gets a second
        // record, while lookup by type still returns the first.
        _byType.emplace(std::type_index(typeid(T)), _types.size());
        _types.push_back(std::move(info));
    }
    std::deque<TypeInfo> _types;  // stable addresses for find()
    std::map<std::string, size_t> _byName;
    std::map<std::type_index, size_t> _byType;
};

}  // namespace velmora
