/*
 * Holds the rules that a loaded scene or prefab is checked against. checkObjects() runs them in
 * turn over one list of objects, and they append faults to the context they share, so faults come
 * out in the order of the rules. Some rules read what the type registry declares about a
 * component; others compare positions along z, where a larger z is further ahead. The context also
 * remembers which settings assets were already checked.
 */
#include "app/LevelRules.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <typeindex>

#include "app/FieldReader.h"
#include "app/render/Sprites.h"
#include "finish/FinishHand.h"
#include "finish/FinishStarter.h"
#include "finish/FinishStopper.h"
#include "platform/core/SettingsAsset.h"
#include "platform/core/Transform.h"
#include "platform/ui/Elements.h"
#include "player/PlayerController.h"
#include "player/braid/VRMCollidersCollector.h"
#include "player/braid/VRMCollidersLoser.h"
#include "shop/HairModificationController.h"
#include "track/Money.h"

namespace velmora::app {
namespace {

using velmora::Scripts::HairModificationController;
using velmora::Scripts::HairModificationSettings;

constexpr int MAX_HANDS = 10;
// Pickups closer than this count as one spot; more than CROWD of them there are taken in one frame.
constexpr float SPOT_SIZE = 0.5f;
constexpr size_t CROWD = 10;

// A null object leaves the path empty, for a fault that belongs to no single object.
void add(RuleContext& ctx, const GameObject* object, const std::string& component, const std::string& field,
         const std::string& message, bool warning = false) {
    ctx.faults.push_back({warning, ctx.file, object ? objectPath(*object) : "", component, field, message});
}

// Every component of the objects, with its registered type name.
template <class F>
void forEachComponent(const std::vector<GameObject*>& objects, const TypeRegistry& registry, F&& f) {
    for (GameObject* o : objects)
        for (auto& c : o->components())
            if (c->alive()) f(*o, *c, registeredTypeName(registry, *c));
}

// The pointers are borrowed from the objects and last no longer than they do. With activeOnly, an
// object that is switched off itself or through a parent is left out.
template <class T>
std::vector<T*> all(const std::vector<GameObject*>& objects, bool activeOnly = false) {
    std::vector<T*> out;
    for (GameObject* o : objects) {
        if (activeOnly && !o->activeInHierarchy()) continue;
        for (auto& c : o->getComponents<T>()) out.push_back(c.get());
    }
    return out;
}

// What each component's description declares: its required fields, counted only where the type
// they come with stands, and its own rules on the values set.
void checkDeclared(const std::vector<GameObject*>& objects, RuleContext& ctx) {
    // Gathered in a pass of its own, because the type that makes a field required may stand on an
    // object later in the list.
    std::set<std::string> present;
    forEachComponent(objects, ctx.registry,
                     [&](GameObject&, Component&, const std::string& type) { present.insert(type); });
    forEachComponent(objects, ctx.registry, [&](GameObject& o, Component& c, const std::string& type) {
        // typeid on the reference gives the component's actual class, not Component, which is what
        // the registry is searched by.
        const TypeInfo* info = ctx.registry.find(std::type_index(typeid(c)));
        if (!info) return;
        // A component's own rules come before the level test below, so they hold for prefabs too.
        if (info->check) {
            std::vector<SetupProblem> problems;
            info->check(c, problems);
            for (const SetupProblem& p : problems) add(ctx, &o, type, p.field, p.message);
        }
        // A prefab may leave references for the level to fill. In a level, a type tied to another
        // one is let off when that other type is nowhere among the objects.
        if (!ctx.level || (!info->requiredOnlyWith.empty() && !present.count(info->requiredOnlyWith))) return;
        for (const ErasedField& field : info->fields) {
            if (!field.required) continue;
            // Fields of any type are examined through their JSON form, where a missing reference
            // shows as null and a list as an array.
            const Json value = field.write(c);
            if (value.is_null()) {
                add(ctx, &o, type, field.name, "missing reference: the component needs it");
            } else if (value.is_array() && value.empty()) {
                add(ctx, &o, type, field.name, "the list is empty: the component needs at least one");
            } else if (value.is_array()) {
                for (size_t i = 0; i < value.size(); ++i)
                    if (value[i].is_null())
                        add(ctx, &o, type, field.name, "entry " + std::to_string(i) + " is a missing reference");
            }
        }
    });
}

// A misspelt picture name would silently leave a plain rectangle on the screen.
void checkSprites(const std::vector<GameObject*>& objects, RuleContext& ctx) {
    // An Image without a sprite name passes; only a name that is set has to be known. Images on
    // inactive objects are checked as well, since they may be shown later.
    const std::vector<std::string>& names = spriteNames();
    for (Image* image : all<Image>(objects))
        if (!image->sprite.empty() && std::ranges::find(names, image->sprite) == names.end())
            add(ctx, &image->gameObject(), "Image", "sprite", "there is no picture called '" + image->sprite + "'");
}

void checkHands(const std::vector<GameObject*>& objects, RuleContext& ctx) {
    const auto hands = all<FinishHand>(objects, true);
    // Twelve hands still give one fault, placed on the eleventh in list order, index 10. The size
    // test also guards that index.
    if (static_cast<int>(hands.size()) > MAX_HANDS)
        add(ctx, &hands[MAX_HANDS]->gameObject(), "FinishHand", "",
            std::to_string(hands.size()) + " finish hands on the track; from the eleventh on they get no number");
}

std::string settingsFile(const RuleContext& ctx, const SettingsAsset& settings) {
    return (std::filesystem::path(ctx.assetRoot) / "Resources" / (settings.resourcePath() + ".json")).string();
}

void checkUpgradeTables(const std::vector<GameObject*>& objects, RuleContext& ctx) {
    for (HairModificationController* screen : all<HairModificationController>(objects)) {
        auto refs = referencedObjects(ctx.registry, *screen, "_settings");
        auto* settings = refs && !refs->empty() ? dynamic_cast<HairModificationSettings*>(refs->front()) : nullptr;
        // The null test comes first so that null never enters the set. A second screen with the
        // same settings is skipped here, which keeps its faults from being repeated.
        if (!settings || !ctx.settingsSeen.insert(settings).second) continue;
        // These faults name the settings asset's own file and no object, since the tables are
        // stored there and not in the scene.
        const std::string file = settingsFile(ctx, *settings);
        const std::string type = registeredTypeName(ctx.registry, *settings);
        for (const auto& problem : settings->problems())
            ctx.faults.push_back({false, file, "", type, problem.field, problem.message});
        for (auto [cost, value] :
             {std::pair{"_lenghtCost", "_lenghtValue"}, std::pair{"_volumeCost", "_volumeValue"}}) {
            // A field that cannot be read counts as an empty list.
            const size_t costs = readField(ctx.registry, *settings, cost).value_or(Json::array()).size();
            const size_t values = readField(ctx.registry, *settings, value).value_or(Json::array()).size();
            // Only equal lengths are reported here: 5 prices for 5 values give the warning, 6
            // prices for 5 values do not.
            if (costs == values)
                ctx.faults.push_back({true, file, "", type, cost,
                                      std::to_string(costs) + " prices for " + std::to_string(values) +
                                          " values: at the last level the price shows \"MAX\""});
        }
    }
}

void checkFinishAhead(const std::vector<GameObject*>& objects, RuleContext& ctx) {
    std::vector<float> ends;
    for (auto* s : all<FinishStarter>(objects, true)) ends.push_back(s->transform().position().z);
    for (auto* s : all<FinishStopper>(objects, true)) ends.push_back(s->transform().position().z);
    for (PlayerController* player : all<PlayerController>(objects, true)) {
        const float z = player->transform().position().z;
        // The comparison is strict: for a character at z 5, ends at 3 and 5 are not ahead, but one
        // at 5.1 is. With no active starter or stopper the list is empty and none_of is true, so
        // that is a fault as well.
        if (std::none_of(ends.begin(), ends.end(), [z](float end) { return end > z; }))
            add(ctx, &player->gameObject(), "PlayerController", "",
                "no finish starter or finish stopper stands ahead of the character: the run would never end");
    }
}

// Volumes that ride with the character meet the tools front first; volumes on the track are met
// in the order they stand.
bool ridesWithCharacter(const GameObject& o) {
    // Starts at the object itself, so a volume on the character's own object counts as riding too.
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (t->gameObject().getComponent<PlayerController>()) return true;
    return false;
}

void checkColliderVolumes(const std::vector<GameObject*>& objects, RuleContext& ctx) {
    const auto losers = all<VRMCollidersLoser>(objects, true);
    for (VRMCollidersCollector* collector : all<VRMCollidersCollector>(objects, true)) {
        auto chain = referencedObjects(ctx.registry, *collector, "_bone");
        // Without a chain there is nothing to match. Past this line the chain is not null, so a
        // loser whose own reference is unset cannot match it by accident.
        if (!chain || chain->empty() || !chain->front()) continue;
        const bool rides = ridesWithCharacter(collector->gameObject());
        const float z = collector->transform().position().z;
        const bool found = std::any_of(losers.begin(), losers.end(), [&](VRMCollidersLoser* loser) {
            auto other = referencedObjects(ctx.registry, *loser, "_bone");
            if (!other || other->empty() || other->front() != chain->front()) return false;
            // A riding volume and one on the track are met in different ways, so their z values
            // cannot be compared for order.
            if (ridesWithCharacter(loser->gameObject()) != rides) return false;
            const float lz = loser->transform().position().z;
            // On the track the loser must stand further on: for a collector at z 20, one at 25 is
            // found and one at 15 is not. On the character it must sit further back, because the
            // front volume reaches a tool first. Equal z does not count in either case.
            return rides ? lz < z : lz > z;
        });
        if (!found)
            add(ctx, &collector->gameObject(), "VRMCollidersCollector", "_bone",
                "no VRMCollidersLoser for the same chain further on: the tools' collider groups would stay on the "
                "braid");
    }
}

// Coins stacked on one spot are all taken in the same frame, each paid and saved on its own.
void checkCrowdedPickups(const std::vector<GameObject*>& objects, RuleContext& ctx) {
    std::map<std::tuple<long, long, long>, std::vector<Money*>> spots;
    for (Money* money : all<Money>(objects, true)) {
        const Vector3 p = money->transform().position();
        // Positions fall into a grid of cells centred on multiples of SPOT_SIZE: 0.8 and 1.2 both
        // give cell 2 (1.6 and 2.4 rounded), while 1.3 gives cell 3. All three axes must agree.
        auto cell = [](float v) { return std::lround(v / SPOT_SIZE); };
        spots[{cell(p.x), cell(p.y), cell(p.z)}].push_back(money);
    }
    // Ten pickups in a cell pass and eleven give one warning, placed on the first of them. The
    // message prints only three characters of SPOT_SIZE, so a size with more decimals would be cut
    // short there.
    for (const auto& [spot, pickups] : spots)
        if (pickups.size() > CROWD)
            add(ctx, &pickups.front()->gameObject(), "Money", "",
                std::to_string(pickups.size()) + " pickups within " + std::to_string(SPOT_SIZE).substr(0, 3) +
                    " units of one spot: they are all taken in one frame",
                true);
}

}  // namespace

std::string objectPath(const GameObject& object) {
    std::string path = object.name();
    // Names are put in front on the way up to the root, so Player under Character gives
    // "Character/Player". Siblings that share a name get the same path.
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

void checkObjects(const std::vector<GameObject*>& objects, RuleContext& ctx) {
    checkDeclared(objects, ctx);
    checkSprites(objects, ctx);
    checkUpgradeTables(objects, ctx);
    // The rules below need a whole track with its character and finish, which a prefab on its own
    // does not have.
    if (!ctx.level) return;
    checkHands(objects, ctx);
    checkFinishAhead(objects, ctx);
    checkColliderVolumes(objects, ctx);
    checkCrowdedPickups(objects, ctx);
}

}  // namespace velmora::app
