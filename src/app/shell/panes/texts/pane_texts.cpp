#include "app/shell/panes/texts/pane_texts.h"

#include "toolkit/core/resource/resource_manager.h"

namespace velto::app {

QString PaneText(int id) {
  QString text;
  toolkit::CExtResourceManager::Get().LoadString(text, id);
  return text;
}

}  // namespace velto::app
