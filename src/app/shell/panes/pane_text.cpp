/*
 * Looks texts up in the resource manager and falls back to the caller's English, read as UTF-8,
 * when the lookup fails or gives an empty text.
 */
#include "app/shell/panes/pane_text.h"

#include "toolkit/core/resource/resource_manager.h"

namespace {

// Searches depth first: an entry's own id is tested before its children, and the first match wins.
const velto::toolkit::MenuEntry* FindCommand(const std::vector<velto::toolkit::MenuEntry>& entries, int command) {
  for (const velto::toolkit::MenuEntry& entry : entries) {
    if (entry.kind == velto::toolkit::MenuEntry::Kind::kItem && entry.id == command) return &entry;
    if (const velto::toolkit::MenuEntry* inner = FindCommand(entry.children, command)) return inner;
  }
  return nullptr;
}

}  // namespace

QString PaneText(int id, const char* english) {
  QString text;
  if (velto::toolkit::CExtResourceManager::Get().LoadString(text, id) && !text.isEmpty()) return text;
  return QString::fromUtf8(english);
}

QString PaneMenuText(int menu, int command, const char* english) {
  using velto::toolkit::CExtResourceManager;
  // The entry found below points into this menu, so resource has to stay in scope until the text
  // is copied out.
  const auto resource = CExtResourceManager::Get().LoadMenu(CExtResourceManager::ResourceName(menu));
  const velto::toolkit::MenuEntry* entry = resource ? FindCommand(resource->entries, command) : nullptr;
  return entry && !entry->text.isEmpty() ? entry->text : QString::fromUtf8(english);
}
