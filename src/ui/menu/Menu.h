#pragma once
// Full-screen menus (win, fail, pause, loading curtain) registered by kind.
//
// A `Menu` is the component on the object that makes up one menu; showing and hiding switch that
// object's active flag. A `MenuController`, placed once in a scene, maps each kind to its menu
// from the designer's `menuData` list at wake-up and registers itself as the shared instance, so
// the game manager can reach a menu by kind without holding scene references.
//
//   if (auto menus = MenuController::instance())
//       if (auto win = menus->GetMenuByType(MenuType::WIN)) win->Show();
//   MenuController::instance()->CloseAll();

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/InstanceSlot.h"

namespace RoruzaVIRovudarodizor::UI::Menu {

// The kinds of menu the game asks for.
enum class MenuType : int32_t { WIN = 0, FAIL = 1, PAUSE = 2, LOADING = 3 };

// Names scene files may write for a kind ("WIN"...).
std::span<const char* const> velmoraEnumNames(MenuType);

// The name of a kind, or its number when it has none.
std::string menuTypeName(MenuType type);

// One menu of the scene; kinds that animate derive and override Show and Hide.
class Menu : public velmora::Component {
public:
    // Makes the menu's object (and so everything below it) active.
    virtual void Show();
    // Makes the menu's object inactive.
    virtual void Hide();
};

// One designer-set entry of the registry: a kind and the menu shown for it.
struct MenuData {
    MenuType type = MenuType::WIN;
    velmora::Ref<Menu> menuObject;

    static void describe(velmora::Fields<MenuData>& f);
};

// The registry of the scene's menus, reached through `instance()`.
class MenuController : public velmora::Component {
public:
    // The registered registry, or none (also once its object has been destroyed).
    static velmora::Ref<MenuController> instance() { return velmora::InstanceSlot<MenuController>::ticked(); }

    // The menu registered under `type`, or none.
    velmora::Ref<Menu> GetMenuByType(MenuType type) const;
    // Hides every registered menu, in the order of `menuData`.
    void CloseAll();

    void awake() override;
    static void describe(velmora::Fields<MenuController>& f);

    // Designer-set list, read once at wake-up. A kind listed twice keeps its first entry and an
    // entry without a menu is skipped; both are reported as warnings.
    std::vector<MenuData> menuData;

private:
    // Kind → menu in the order the entries were added; a handful of entries, so a list is enough.
    std::vector<std::pair<MenuType, velmora::Ref<Menu>>> menus;
};

}  // namespace RoruzaVIRovudarodizor::UI::Menu
