// The main window's menus and tool bar as data: captions, object names, the right each entry needs.
// The window builds itself from these tables; an entry whose window is not part of the program yet
// stays disabled.
#pragma once

#include <vector>

namespace orvanta {

enum class Right { None, Supervisor, Money };

struct MenuEntry {
  const char* caption;   // nullptr: a separator
  const char* name;      // object name of the menu item; the handler is keyed by it
  Right right = Right::None;
};

struct MenuDef {
  const char* caption;
  const char* name;
  std::vector<MenuEntry> entries;
};

struct ToolButtonDef {
  const char* name;
  const char* caption;
  const char* menuItem;   // the menu entry whose handler the button runs
};

const std::vector<MenuDef>& mainMenus();
const std::vector<ToolButtonDef>& toolButtons();

}  // namespace orvanta
