/*
 * Supplies the types that the asset tests name in their JSON texts, and one function that
 * registers them. Each struct, component and settings class has a static describe that ties a JSON
 * field name to a member. Loading therefore works on these types only after registerAssetTestTypes
 * has run on the runtime's registry, which the test fixtures do in their constructors. Probe makes
 * the lifecycle visible as log lines, which tests search to see what woke or was destroyed.
 */
#pragma once
// Small component and settings types used by the asset tests; every kind of field a scene file
// can set appears once.

#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace velmora::test::assets {

enum class Lane { Left, Middle, Right };
// The position in the array is the enumerator's value, so both lists must keep the same order. The
// array is static because the returned span only points at it.
inline std::span<const char* const> velmoraEnumNames(Lane) {
    static const char* const names[] = {"Left", "Middle", "Right"};
    return names;
}

struct Range {
    float min = 0;
    float max = 0;
    static void describe(Fields<Range>& f) { f("min", &Range::min)("max", &Range::max); }
};

class TestSettings : public SettingsAsset {
public:
    int count = 1;
    std::vector<std::string> names;
    static void describe(Fields<TestSettings>& f) { f("count", &TestSettings::count)("names", &TestSettings::names); }
};

class OtherSettings : public SettingsAsset {
public:
    float rate = 0;
    static void describe(Fields<OtherSettings>& f) { f("rate", &OtherSettings::rate); }
};

// A settings asset that names another one.
class ChainSettings : public SettingsAsset {
public:
    // Referring to its own type lets tests build chains of any length, and also an asset that
    // refers to itself.
    Ref<ChainSettings> next;
    static void describe(Fields<ChainSettings>& f) { f("next", &ChainSettings::next); }
};

// Writes its lifecycle to the log, with the name of its target as seen at wake-up.
class Probe : public Component {
public:
    Ref<GameObject> target;
    static void describe(Fields<Probe>& f) { f("target", &Probe::target); }
    // Reading the target here shows whether references were already set when the hook ran: a
    // coin's body logs "awake Body target=Coin", an unset target logs "none".
    void awake() override {
        Debug::log(gameObject().runtime(), "awake " + name() + " target=" + (target ? target->name() : "none"));
    }
    void onEnable() override { Debug::log(gameObject().runtime(), "enable " + name()); }
    void onDisable() override { Debug::log(gameObject().runtime(), "disable " + name()); }
    void onDestroy() override { Debug::log(gameObject().runtime(), "destroy " + name()); }
};

class Everything : public Component {
public:
    int i = 0;
    unsigned u = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Vector3 v;
    Color c;
    Lane lane = Lane::Left;
    Ref<GameObject> go;
    Ref<Transform> tr;
    Ref<Probe> probe;
    std::vector<int> list;
    std::vector<Ref<GameObject>> gos;
    Range range;
    Ref<TestSettings> settings;
    // The order matters beyond loading: the unknown field error lists the fields, and a fault test
    // expects that list to start with i, u, f.
    static void describe(Fields<Everything>& f) {
        f("i", &Everything::i)("u", &Everything::u)("f", &Everything::f)("b", &Everything::b)("s", &Everything::s)(
            "v", &Everything::v)("c", &Everything::c)("lane", &Everything::lane)("go", &Everything::go)(
            "tr", &Everything::tr)("probe", &Everything::probe)("list", &Everything::list)("gos", &Everything::gos)(
            "range", &Everything::range)("settings", &Everything::settings);
    }
};

// The strings are the names that JSON texts give as "type", so renaming one here breaks the texts
// that use it. Components and settings assets are registered by separate calls, and a settings
// type used as a component is refused.
inline void registerAssetTestTypes(TypeRegistry& r) {
    r.addComponent<Probe>("Probe");
    r.addComponent<Everything>("Everything");
    r.addAsset<TestSettings>("TestSettings");
    r.addAsset<OtherSettings>("OtherSettings");
    r.addAsset<ChainSettings>("ChainSettings");
}

// Texts of the log entries in order, for order checks.
inline std::vector<std::string> infoLines(Runtime& rt) {
    // The texts are copied, so the result stays valid after the log is cleared.
    std::vector<std::string> out;
    for (auto& e : rt.log().entries())
        if (e.level == LogLevel::Info) out.push_back(e.text);
    return out;
}

}  // namespace velmora::test::assets
