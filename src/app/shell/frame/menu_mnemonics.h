#pragma once

#include <QObject>
#include <QPointer>
#include <utility>

class QMenuBar;

namespace velto::app {

// Alt with a menu's underlined letter opens that menu while the menu bar is hidden, as it is at start-up: the bar
// shows for as long as one of its menus is open and hides again when the last one closes. While the bar is shown
// it answers those keys itself. GUI thread only.
class MenuMnemonics : public QObject {
 public:
  // Takes the top-level menus that the bar holds now; both live in the same window, which owns this object.
  explicit MenuMnemonics(QMenuBar& bar);

  // True while the bar shows only for a menu opened by its letter: its item then offers to keep it.
  bool showsOnlyForMenu() const { return m_shownForMenu; }
  // Keeps the bar when it shows only for a menu, as its item asks: true when it did.
  bool keepShown() { return std::exchange(m_shownForMenu, false); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void open(QAction* menu);
  void hideAfterLastMenu();
  void enableKeys(bool enabled);

  QPointer<QMenuBar> m_bar;
  QList<QAction*> m_keys;
  // Set while the bar shows only for a menu opened by its key.
  bool m_shownForMenu = false;
};

}  // namespace velto::app
