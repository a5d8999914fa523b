/*
 * Keeps a lookup from menu kind to menu object and switches those objects on and off. On waking,
 * the controller turns its designer list into the lookup, dropping unusable entries with a
 * warning, and then publishes itself in the runtime's instance slot. Lookups and CloseAll work on
 * that filtered list, so later changes to menuData have no effect on them.
 */
#include "ui/menu/Menu.h"

#include <array>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace RoruzaVIRovudarodizor::UI::Menu {

namespace {
// Indexed by the enum's value, so the order must follow MenuType.
constexpr std::array<const char*, 4> MENU_TYPE_NAMES{"WIN", "FAIL", "PAUSE", "LOADING"};
}

std::span<const char* const> velmoraEnumNames(MenuType) { return MENU_TYPE_NAMES; }

std::string menuTypeName(MenuType type) {
    // A negative value becomes a huge index here and so fails the range check: -1 yields "-1",
    // just as 7 yields "7".
    auto i = static_cast<size_t>(type);
    return i < MENU_TYPE_NAMES.size() ? MENU_TYPE_NAMES[i] : std::to_string(static_cast<int32_t>(type));
}

void Menu::Show() { gameObject().setActive(true); }

void Menu::Hide() { gameObject().setActive(false); }

void MenuData::describe(velmora::Fields<MenuData>& f) {
    f("type", &MenuData::type)("menuObject", &MenuData::menuObject);
}

void MenuController::describe(velmora::Fields<MenuController>& f) { f("menuData", &MenuController::menuData); }

void MenuController::awake() {
    velmora::Ref<MenuController>& registered = velmora::InstanceSlot<MenuController>::of(gameObject().runtime());
    // One controller per runtime: a later one destroys its own object and leaves before touching
    // the slot.
    if (registered && registered.get() != this) {
        gameObject().runtime().destroy(gameObject());
        return;
    }
    menus.clear();
    for (size_t i = 0; i < menuData.size(); ++i) {
        const MenuData& entry = menuData[i];
        const std::string where = "MenuController on '" + gameObject().name() + "': menuData entry " +
                                  std::to_string(i) + " (" + menuTypeName(entry.type) + ")";
        // Checked before the duplicate test, so an empty entry does not claim its kind: WIN
        // without a menu followed by WIN with one registers the second.
        if (!entry.menuObject) {
            velmora::Debug::logWarning(gameObject().runtime(), where + " names no menu; it is skipped");
            continue;
        }
        if (GetMenuByType(entry.type)) {
            velmora::Debug::logWarning(gameObject().runtime(),
                                       where + " repeats a kind already listed; the first entry is kept");
            continue;
        }
        menus.emplace_back(entry.type, entry.menuObject);
    }
    // Published last, once the lookup is filled.
    registered = velmora::Ref<MenuController>(this);
}

velmora::Ref<Menu> MenuController::GetMenuByType(MenuType type) const {
    for (const auto& [kind, menu] : menus)
        if (kind == type) return menu;
    return {};
}

void MenuController::CloseAll() {
    // A menu destroyed with its scene after wake-up has nothing left to hide.
    for (const auto& [kind, menu] : menus)
        if (menu) menu->Hide();
}

}  // namespace RoruzaVIRovudarodizor::UI::Menu
