/*
 * Holds the docking style for the process and ties bars to numeric ids. An id lives in a dynamic
 * property on the widget itself, so any QWidget can be a bar and FindBar needs no list that could
 * go stale.
 */
#include "toolkit/bars/bar_globals/bar_globals.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace velto::toolkit {

namespace {
int g_dockingStyle = -1;
constexpr const char* kBarIdProperty = "velto.barId";
}  // namespace

int theDockingStyle() { return g_dockingStyle; }
void SetDockingStyle(int style) { g_dockingStyle = style; }

bool stat_RunThreadIdle(int count) {
  if (QCoreApplication::instance() == nullptr) return false;
  if (count <= 0) {
    QCoreApplication::sendPostedEvents();
    return true;
  }
  // A plain sendPostedEvents() can leave deferred deletions queued, so this step asks for them by
  // type.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return false;
}

void stat_DestroyAndDeleteWindows(std::vector<std::unique_ptr<QWidget>>& windows) {
  // Closing comes first so that close handlers run on a live window; one that refuses to close is
  // deleted all the same.
  for (auto& window : windows)
    if (window) window->close();
  windows.clear();
}

int BarId(const QWidget* bar) { return bar != nullptr ? bar->property(kBarIdProperty).toInt() : 0; }

void SetBarId(QWidget* bar, int id) {
  bar->setProperty(kBarIdProperty, id);
  // The frame's saved layout finds its bars by name.
  bar->setObjectName(QStringLiteral("bar-%1").arg(id));
}

QWidget* FindBar(const QWidget* frame, int id) {
  if (frame == nullptr || id == 0) return nullptr;
  for (QWidget* child : frame->findChildren<QWidget*>())
    if (BarId(child) == id) return child;
  return nullptr;
}

}  // namespace velto::toolkit
