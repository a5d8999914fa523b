/*
 * After each tick, picks one behaviour from what is active in the scene: the shop first, then the
 * upgrade screen, then steering, and otherwise a single idle tap. A scene load clears what was
 * learnt about the previous level, and the parts and track marks are gathered again on first use.
 * Taps in every mode are paced by tapDue() and sent by tap(), sharing _lastTap, while steering
 * keeps one press held across frames that has to end before a tap.
 */
#include "app/Autoplay.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <typeindex>
#include <utility>

#include "app/FieldReader.h"
#include "platform/assets/Assets.h"
#include "platform/render/Screen.h"
#include "platform/services/Joystick.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/RectTransform.h"
#include "player/HairController.h"
#include "player/PlayerController.h"
#include "run/VelmoraGameManager.h"
#include "shop/DecorationButton.h"
#include "shop/DecorationController.h"
#include "shop/HairModificationController.h"
#include "shop/HairModificationSettings.h"
#include "shop/ShopControl.h"
#include "shop/ShopUIController.h"
#include "shop/UpgradeControl.h"

namespace velmora::app {
namespace {

using velmora::Scripts::HairModificationController;
using velmora::Scripts::HairModificationSettings;
using velmora::Scripts::DecorationSystem::DecorationButton;
using velmora::Scripts::DecorationSystem::ShopUIController;

// The shop tries them in this order; _shopCategory indexes the list.
constexpr const char* CATEGORIES[] = {"SET_BARRETE", "SET_ELASTIC_BAND", "SET_HAIR"};

TrackMark markOf(const Bounds& b, bool wanted) { return {b.min.z, b.max.z, b.min.x, b.max.x, wanted}; }

bool shown(const Component& c) { return c.gameObject().activeInHierarchy(); }

Vector2 centreOf(const Component& c) {
    if (auto rect = c.getComponent<RectTransform>()) return rect->screenRect().center();
    Vector3 p = c.transform().position();
    return {p.x, p.y};
}

int coins() {
    auto manager = VelmoraGameManager::Instance();
    return manager ? manager->getCoins() : 0;
}

}  // namespace

Autoplay::Autoplay(Runtime& rt) : _rt(rt), _input(rt.service<InputService>()) {
    _token = _rt.sceneLoaded.add([this](Scene&) { onSceneLoaded(); });
}

Autoplay::~Autoplay() { _rt.sceneLoaded.remove(_token); }

// The stick goes up first, so a press begun in the old scene does not stay held in the new one.
// Times set to -1 read as "not yet".
void Autoplay::onSceneLoaded() {
    releaseStick();
    _loadedAt = _rt.time().unscaledTime;
    _lastTap = -1;
    _lookUntil = -1;
    _marksGathered = false;
    _upgradeBought = false;
    _tappedIdle = false;
    _shopCategory = 0;
    _shopTarget = -1;
    _shopDone = false;
    _shopSeenAt = -1;
    _marks.clear();
    _parts = {};
    _partsFound = false;
}

// Unscaled time keeps taps coming while game time is slowed or stopped. For a load at 10.0 the
// first tap is due at 10.8; if made then, the next is due at 11.15.
bool Autoplay::tapDue() const {
    const double now = _rt.time().unscaledTime;
    return now - _loadedAt >= SETTLE && (_lastTap < 0 || now - _lastTap >= TAP_PAUSE);
}

// Press and release go out in the same call, so a tap leaves nothing held.
void Autoplay::tap(Vector2 p) {
    releaseStick();
    _input.pointerDown(p);
    _input.pointerUp(p);
    _lastTap = _rt.time().unscaledTime;
}

void Autoplay::releaseStick() {
    if (!_stickHeld) return;
    _input.pointerUp(_input.mousePosition());
    _stickHeld = false;
}

// The first match for each part wins. The flag is set even when parts are absent, so those stay
// empty until the next load, and one added to the scene later is not noticed.
void Autoplay::findParts() {
    _partsFound = true;
    for (auto& o : _rt.activeScene().objects()) {
        if (!_parts.shop) _parts.shop = o->getComponent<ShopUIController>();
        if (!_parts.upgrades) _parts.upgrades = o->getComponent<HairModificationController>();
        if (!_parts.stick) _parts.stick = o->getComponent<Joystick>();
        if (!_parts.player) _parts.player = o->getComponent<PlayerController>();
    }
}

void Autoplay::afterTick() {
    // What the level holds is looked up once; whether it shows is read every frame.
    if (!_partsFound) findParts();
    auto shows = [](const auto& part) { return part && part->gameObject().activeInHierarchy(); };
    if (shows(_parts.shop)) {
        // Done here because shop() can return for many frames without tapping, which would leave
        // the stick held.
        releaseStick();
        shop();
    } else if (shows(_parts.upgrades)) {
        upgradeScreen();
    } else if (shows(_parts.stick) && _parts.player) {
        steer();
    } else {
        releaseStick();
        if (!_tappedIdle && tapDue()) {
            const ScreenService& screen = _rt.service<ScreenService>();
            tap({screen.width() * 0.5f, screen.height() * 0.5f});
            _tappedIdle = true;
        }
    }
}

// Makes at most one tap per call. After a purchase _upgradeBought blocks another until the next
// scene load, so the following due tap goes to play.
void Autoplay::upgradeScreen() {
    if (!tapDue()) return;
    auto& screen = _parts.upgrades;
    Ref<UpgradeControl> play;
    Ref<UpgradeControl> cheapest;
    int cheapestPrice = std::numeric_limits<int>::max();
    // If the field does not hold a path, settings stay null, no upgrade is considered and play
    // alone can be tapped.
    const std::optional<Json> path = readField(_rt.registry(), *screen, "_settings");
    auto settings = path && path->is_string()
                        ? _rt.assets().loadSettings<HairModificationSettings>(path->get<std::string>())
                        : Ref<HairModificationSettings>();
    for (auto& control : _rt.findObjectsOfType<UpgradeControl>()) {
        const Json action = readField(_rt.registry(), *control, "_action").value_or(Json());
        if (action == "START_PLAY") play = control;
        if (_upgradeBought || !settings || (action != "LEVEL_UP_LENGHT" && action != "LEVEL_UP_VOLUME")) continue;
        const auto type = action == "LEVEL_UP_LENGHT" ? ModificationType::LENGT : ModificationType::VOLUME;
        if (settings->checkMax(type)) continue;
        const std::optional<int> price = settings->findCost(type, settings->getLevel(type));
        // With 120 coins and prices 100 and 80, the first is taken and then replaced by the
        // second; on equal prices the first found stays.
        if (price && *price <= coins() && *price < cheapestPrice) {
            cheapest = control;
            cheapestPrice = *price;
        }
    }
    if (cheapest) {
        tap(centreOf(*cheapest));
        _upgradeBought = true;
    } else if (play) {
        tap(centreOf(*play));
    }
}

// Works in two passes, because a component may be named by one that comes later in the scene: the
// first collects lures and named targets, the second turns them into marks.
void Autoplay::gatherMarks() {
    _marksGathered = true;
    // What the active components declare about the track; a component named by another (a gate
    // by its pair) goes by what that one says rather than by its own word.
    std::vector<std::pair<const Component*, Lure>> lures;
    std::set<const Component*> named;
    std::vector<Lure> found;
    for (auto& o : _rt.activeScene().objects()) {
        if (!o->activeInHierarchy()) continue;
        for (auto& owned : o->components()) {
            const Component& c = *owned;
            const TypeInfo* info = c.alive() ? _rt.registry().find(std::type_index(typeid(c))) : nullptr;
            if (!info || !info->lures) continue;
            found.clear();
            info->lures(c, found);
            for (const Lure& lure : found) {
                lures.emplace_back(&c, lure);
                if (lure.target != &c) named.insert(lure.target);
            }
        }
    }
    for (const auto& [from, lure] : lures) {
        // If a pair names gate A, A's lure on itself is dropped and the pair's lure on A is kept.
        if (!lure.target || (lure.target == from && named.count(from))) continue;
        const bool wanted = lure.pull == Pull::Seek;
        GameObject& object = lure.target->gameObject();
        // A positive reach makes a square around the target: at x 2, z 30 with reach 1.5 it spans
        // x 0.5 to 3.5 and z 28.5 to 31.5. Otherwise the collider's bounds serve, and a target
        // without a collider gives no mark. The extents are fixed here; steer() rereads just
        // whether object and collider are on.
        if (lure.reach > 0) {
            const Vector3 p = lure.target->transform().position();
            const float r = lure.reach;
            _marks.push_back({{p.z - r, p.z + r, p.x - r, p.x + r, wanted}, Ref<GameObject>(&object), {}});
        } else if (auto collider = lure.target->getComponent<Collider>()) {
            _marks.push_back({markOf(collider->worldShape().bounds(), wanted), Ref<GameObject>(&object), collider});
        }
    }
}

void Autoplay::steer() {
    auto& player = _parts.player;
    if (!_marksGathered) gatherMarks();
    std::vector<TrackMark> live;
    live.reserve(_marks.size());
    for (const Mark& m : _marks)
        if (m.object && m.object->activeInHierarchy() && (!m.collider || m.collider->enabled())) live.push_back(m.mark);
    float hairScale = 1;
    // Looked for again each frame until found; meanwhile the reach is computed for scale 1.
    if (!_parts.hair) _parts.hair = player->getComponentInChildren<HairController>();
    if (_parts.hair) hairScale = _parts.hair->transform().localScale().x;
    const float angle = chooseBraidAngle(live, player->transform().position().z, braidReach(hairScale));
    const Vector2 base{STICK_X, STICK_Y};
    if (!_stickHeld) {
        // The thumb lands first; the drag starts with the next frame, so the base sits here.
        _input.pointerDown(base);
        _stickHeld = true;
        return;
    }
    _input.pointerMove(base + stickForAngle(angle) * _parts.stick->handleRange);
}

// Takes one step per call and keeps its progress in the _shop fields: choose a decoration, open
// categories until its button shows, tap it, go back, leave.
void Autoplay::shop() {
    const double now = _rt.time().unscaledTime;
    // The settling time counts from the first frame the shop shows, which can be long after the
    // scene load.
    if (_shopSeenAt < 0) _shopSeenAt = now;
    if (now - _shopSeenAt < SETTLE || now < _lookUntil || !tapDue()) return;
    auto& screen = _parts.shop;
    auto controller = _rt.findObjectOfType<DecorationController>();
    std::vector<Ref<DecorationButton>> buttons = screen->gameObject().getComponentsInChildren<DecorationButton>(true);
    // A store key with the decoration's type name marks it as owned. Once made, the choice holds
    // until the next load; with nothing affordable, _shopDone skips the search and leads to the
    // exit.
    if (_shopTarget < 0 && controller) {
        int best = std::numeric_limits<int>::max();
        for (auto& b : buttons) {
            if (_rt.store().hasKey(decorationTypeName(b->getType()))) continue;
            const int price = controller->getButtonSettings(b->getType());
            if (price <= coins() && price < best) {
                best = price;
                _shopTarget = static_cast<int>(b->getType());
            }
        }
        if (_shopTarget < 0) _shopDone = true;
    }
    Ref<ShopControl> back, leave;
    std::vector<Ref<ShopControl>> categories(std::size(CATEGORIES));
    for (auto& control : screen->gameObject().getComponentsInChildren<ShopControl>()) {
        const Json action = readField(_rt.registry(), *control, "_action").value_or(Json());
        if (action == "SET_GENERAL") back = control;
        if (action == "END_SHOPPING") leave = control;
        for (size_t i = 0; i < std::size(CATEGORIES); ++i)
            if (action == CATEGORIES[i]) categories[i] = control;
    }
    if (!_shopDone) {
        for (auto& b : buttons)
            if (static_cast<int>(b->getType()) == _shopTarget && shown(*b)) {
                tap(centreOf(*b));
                _shopDone = true;
                _lookUntil = now + LOOK;
                return;
            }
    }
    if (back) {
        tap(centreOf(*back));
    } else if (!_shopDone && _shopCategory < static_cast<int>(categories.size())) {
        // The index moves on even when that control was not found, so a missing category costs one
        // call instead of blocking the shop. Once the list is used up, the leave branch is
        // reached.
        if (auto category = categories[static_cast<size_t>(_shopCategory++)]) {
            tap(centreOf(*category));
            _lookUntil = now + LOOK;
        }
    } else if (leave) {
        tap(centreOf(*leave));
    }
}

}  // namespace velmora::app
