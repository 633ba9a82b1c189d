#include "app/shell/panes/pane_text.h"

#include "toolkit/core/resource/resource_manager.h"

QString PaneText(int id, const char* english) {
  QString text;
  if (velto::toolkit::CExtResourceManager::Get().LoadString(text, id) && !text.isEmpty()) return text;
  return QString::fromUtf8(english);
}
