#pragma once
// Field descriptions: one per type, written once, used by the scene loader (JSON → members,
// references by object id), by copies (remapping references inside the copied hierarchy), by
// settings assets and by save records (members → JSON in declaration order). A description also
// carries what the type requires and what it means on the track (Requirements.h).
//
//   struct Save { int levelIndex = 0;
//       template <class F> static void describe(F& f) { f("levelIndex", &Save::levelIndex); } };
//   struct Progress : Save { int coins = 0;
//       static void describe(Fields<Progress>& f) { Save::describe(f); f("coins", &Progress::coins); } };
//
// Supported member types: bool, int, unsigned, float, std::string, Vector2, Vector3, Quaternion
// (Euler degrees in files), Color, enums (a number, or a name where velmoraEnumNames is given),
// Ref<GameObject>, Ref<Transform>, Ref<any component>, Ref<any settings asset>, std::vector of
// these, and structs that have a describe function.

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Requirements.h"
#include "platform/core/SettingsAsset.h"

namespace velmora {

using Json = nlohmann::ordered_json;

// A value that does not fit its field; the loader adds the file, object and field.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a reader needs to turn references into objects.
struct ReadContext {
    // The object named by a reference value (an id of the file being read); none with `error` set.
    std::function<GameObject*(const Json& value, std::string& error)> findObject;
    // A settings asset of the given registered type by resource path.
    std::function<Object*(const std::string& path, const std::type_info& type, std::string& error)> loadAsset;
};

// What a copy needs: the copy of an object inside the copied hierarchy, or the object itself.
struct CopyContext {
    std::function<Object*(Object*)> remap;
};

template <class V, class = void>
struct FieldCodec;

template <class T>
struct FieldDesc {
    std::string name;
    std::function<void(T&, const Json&, ReadContext&)> read;
    std::function<Json(const T&)> write;
    std::function<void(const T&, T&, CopyContext&)> copy;
    bool required = false;
};

template <class T>
class Fields {
public:
    template <class C, class M>
    Fields& operator()(const char* name, M C::* member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the described type or a base");
        M T::* m = member;
        _fields.push_back(
            FieldDesc<T>{name, [m](T& self, const Json& j, ReadContext& ctx) { FieldCodec<M>::read(self.*m, j, ctx); },
                         [m](const T& self) { return FieldCodec<M>::write(self.*m); },
                         [m](const T& src, T& dst, CopyContext& ctx) { FieldCodec<M>::copy(src.*m, dst.*m, ctx); }});
        return *this;
    }
    // A field the type cannot work without (see Requirements.h).
    template <class C, class M>
    Fields& required(const char* name, M C::* member) {
        (*this)(name, member);
        _fields.back().required = true;
        return *this;
    }
    // The required fields count only in a scene that also holds a component registered as `typeName`.
    Fields& requiredOnlyWith(std::string typeName) {
        _requiredOnlyWith = std::move(typeName);
        return *this;
    }
    Fields& check(std::function<void(const T&, std::vector<SetupProblem>&)> rule) {
        _check = std::move(rule);
        return *this;
    }
    Fields& lure(std::function<void(const T&, std::vector<Lure>&)> lures) {
        _lures = std::move(lures);
        return *this;
    }
    // The component itself, bounded by its collider, is worth going through / keeping away from.
    Fields& seek() {
        return lure([](const T& self, std::vector<Lure>& out) { out.push_back({&self, Pull::Seek}); });
    }
    Fields& avoid() {
        return lure([](const T& self, std::vector<Lure>& out) { out.push_back({&self, Pull::Avoid}); });
    }

    const std::vector<FieldDesc<T>>& list() const { return _fields; }
    const std::string& requiredOnlyWith() const { return _requiredOnlyWith; }
    const std::function<void(const T&, std::vector<SetupProblem>&)>& rule() const { return _check; }
    const std::function<void(const T&, std::vector<Lure>&)>& lures() const { return _lures; }
    const FieldDesc<T>* find(const std::string& name) const {
        for (auto& f : _fields)
            if (f.name == name) return &f;
        return nullptr;
    }

private:
    std::vector<FieldDesc<T>> _fields;
    std::string _requiredOnlyWith;
    std::function<void(const T&, std::vector<SetupProblem>&)> _check;
    std::function<void(const T&, std::vector<Lure>&)> _lures;
};

template <class T>
concept Described = requires(Fields<T>& f) { T::describe(f); };

template <class T>
Fields<T> describeFields() {
    Fields<T> f;
    if constexpr (Described<T>) T::describe(f);
    return f;
}

const char* jsonTypeName(const Json& j);

// ---- codecs -------------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
    static void read(bool& v, const Json& j, ReadContext&) {
        if (!j.is_boolean()) throw FieldError(std::string("expected true or false, got ") + jsonTypeName(j));
        v = j.get<bool>();
    }
    static Json write(bool v) { return v; }
    static void copy(bool s, bool& d, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<int> {
    static void read(int& v, const Json& j, ReadContext&);
    static Json write(int v) { return v; }
    static void copy(int s, int& d, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<unsigned> {
    static void read(unsigned& v, const Json& j, ReadContext&);
    static Json write(unsigned v) { return v; }
    static void copy(unsigned s, unsigned& d, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<float> {
    static void read(float& v, const Json& j, ReadContext&) {
        if (!j.is_number()) throw FieldError(std::string("expected a number, got ") + jsonTypeName(j));
        v = j.get<float>();
    }
    static Json write(float v) { return v; }
    static void copy(float s, float& d, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
    static void read(std::string& v, const Json& j, ReadContext&) {
        if (!j.is_string()) throw FieldError(std::string("expected a string, got ") + jsonTypeName(j));
        v = j.get<std::string>();
    }
    static Json write(const std::string& v) { return v; }
    static void copy(const std::string& s, std::string& d, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Vector2> {
    static void read(Vector2& v, const Json& j, ReadContext&);
    static Json write(Vector2 v) { return Json::array({v.x, v.y}); }
    static void copy(Vector2 s, Vector2& d, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Vector3> {
    static void read(Vector3& v, const Json& j, ReadContext&);
    static Json write(Vector3 v) { return Json::array({v.x, v.y, v.z}); }
    static void copy(Vector3 s, Vector3& d, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Quaternion> {
    // Files give Euler degrees [x, y, z]; four numbers are taken as a quaternion.
    static void read(Quaternion& v, const Json& j, ReadContext&);
    static Json write(Quaternion v) {
        Vector3 e = v.eulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
    static void copy(Quaternion s, Quaternion& d, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Color> {
    // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void read(Color& v, const Json& j, ReadContext&);
    static Json write(Color v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void copy(Color s, Color& d, CopyContext&) { d = s; }
};

// Enums: a number, or one of the names given by `std::span<const char* const>
// velmoraEnumNames(E)` (found by argument-dependent lookup) where the names are listed by value.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { velmoraEnumNames(e) };
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(E& v, const Json& j, ReadContext&) {
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<int>());
            return;
        }
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                auto names = velmoraEnumNames(E{});
                for (size_t i = 0; i < names.size(); ++i)
                    if (j.get<std::string>() == names[i]) {
                        v = static_cast<E>(i);
                        return;
                    }
                std::string all;
                for (auto* n : names) all += std::string(all.empty() ? "" : ", ") + n;
                throw FieldError("unknown value \"" + j.get<std::string>() + "\" (one of " + all + ")");
            }
            throw FieldError(std::string("expected a name or a number, got ") + jsonTypeName(j));
        }
        throw FieldError(std::string("expected a whole number, got ") + jsonTypeName(j));
    }
    static Json write(E v) {
        if constexpr (NamedEnum<E>) {
            auto names = velmoraEnumNames(E{});
            auto i = static_cast<size_t>(v);
            if (i < names.size()) return names[i];
        }
        return static_cast<int>(v);
    }
    static void copy(E s, E& d, CopyContext&) { d = s; }
};

template <class U>
struct FieldCodec<Ref<U>> {
    static void read(Ref<U>& v, const Json& j, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        std::string error;
        if constexpr (std::is_base_of_v<SettingsAsset, U>) {
            std::string path;
            if (j.is_string()) path = j.get<std::string>();
            else if (j.is_object() && j.contains("resource") && j["resource"].is_string())
                path = j["resource"].get<std::string>();
            else throw FieldError("expected a resource path such as \"SceneLoader/SceneLoaderSettings\"");
            if (!ctx.loadAsset) throw FieldError("settings assets cannot be referenced here");
            Object* o = ctx.loadAsset(path, typeid(U), error);
            if (!o) throw FieldError(error);
            v = Ref<U>(static_cast<U*>(o));
        } else {
            if (!ctx.findObject) throw FieldError("object references cannot be used here");
            GameObject* go = ctx.findObject(j, error);
            if (!go) throw FieldError(error);
            if constexpr (std::is_same_v<U, GameObject>) {
                v = Ref<U>(go);
            } else if constexpr (std::is_same_v<U, Transform>) {
                v = Ref<U>(&go->transform());
            } else {
                Ref<U> c = go->getComponent<U>();
                if (!c) throw FieldError("object '" + go->name() + "' has no component of the referenced type");
                v = c;
            }
        }
    }
    static Json write(const Ref<U>& v) {
        if (!v) return nullptr;
        if constexpr (std::is_base_of_v<SettingsAsset, U>) return v->resourcePath();
        else if constexpr (std::is_same_v<U, GameObject>) return v->name();
        else return v->gameObject().name();
    }
    static void copy(const Ref<U>& s, Ref<U>& d, CopyContext& ctx) {
        U* p = s.get();
        if (p && ctx.remap) p = static_cast<U*>(ctx.remap(p));
        d = Ref<U>(p);
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static void read(std::vector<V>& v, const Json& j, ReadContext& ctx) {
        if (!j.is_array()) throw FieldError(std::string("expected a list, got ") + jsonTypeName(j));
        std::vector<V> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<V>::read(out[i], j[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("item " + std::to_string(i) + ": " + e.what());
            }
        }
        v = std::move(out);
    }
    static Json write(const std::vector<V>& v) {
        Json a = Json::array();
        for (auto& x : v) a.push_back(FieldCodec<V>::write(x));
        return a;
    }
    static void copy(const std::vector<V>& s, std::vector<V>& d, CopyContext& ctx) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<V>::copy(s[i], d[i], ctx);
    }
};

// Reads the members of `j` into `self`; unknown members are refused by default.
template <class T>
void readFields(T& self, const Fields<T>& fields, const Json& j, ReadContext& ctx, bool allowUnknown = false) {
    if (!j.is_object()) throw FieldError(std::string("expected an object, got ") + jsonTypeName(j));
    for (auto& [key, value] : j.items()) {
        const FieldDesc<T>* f = fields.find(key);
        if (!f) {
            if (allowUnknown) continue;
            throw FieldError("unknown field '" + key + "'");
        }
        try {
            f->read(self, value, ctx);
        } catch (const FieldError& e) {
            throw FieldError("field '" + key + "': " + e.what());
        }
    }
}

template <class T>
Json writeFields(const T& self, const Fields<T>& fields) {
    Json j = Json::object();
    for (auto& f : fields.list()) j[f.name] = f.write(self);
    return j;
}

// Structs with a describe function nest as JSON objects.
template <class S>
struct FieldCodec<S, std::enable_if_t<Described<S> && !std::is_base_of_v<Object, S>>> {
    static void read(S& v, const Json& j, ReadContext& ctx) { readFields(v, describeFields<S>(), j, ctx); }
    static Json write(const S& v) { return writeFields(v, describeFields<S>()); }
    static void copy(const S& s, S& d, CopyContext& ctx) {
        const Fields<S> fields = describeFields<S>();
        for (auto& f : fields.list()) f.copy(s, d, ctx);
    }
};

}  // namespace velmora
