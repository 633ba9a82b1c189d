/*
 * Looks up the panes' texts in the string and menu resources and falls back to the caller's
 * English.
 */
#include "app/shell/panes/texts/pane_texts.h"

#include "toolkit/core/resource/resource_manager.h"
#include "toolkit/core/resource/resource_string.h"

namespace velto::app {

namespace {

// Searches depth first, submenus included. Only plain items match, so a submenu with the same id
// is not taken. The result points into `entries` and is valid only as long as they are.
const toolkit::MenuEntry* FindCommand(const std::vector<toolkit::MenuEntry>& entries, int command) {
  for (const toolkit::MenuEntry& entry : entries) {
    if (entry.kind == toolkit::MenuEntry::Kind::kItem && entry.id == command) return &entry;
    if (const toolkit::MenuEntry* inner = FindCommand(entry.children, command)) return inner;
  }
  return nullptr;
}

}  // namespace

QString PaneText(int id, const char* english) { return toolkit::ResourceString(id, english); }

QString PaneMenuText(int menu, int command, const char* english) {
  using toolkit::CExtResourceManager;
  const auto resource = CExtResourceManager::Get().LoadMenu(CExtResourceManager::ResourceName(menu));
  const toolkit::MenuEntry* entry = resource ? FindCommand(resource->entries, command) : nullptr;
  return entry && !entry->text.isEmpty() ? entry->text : QString::fromUtf8(english);
}

}  // namespace velto::app
