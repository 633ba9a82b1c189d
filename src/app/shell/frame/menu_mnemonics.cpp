#include "app/shell/frame/menu_mnemonics.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace velto::app {

MenuMnemonics::MenuMnemonics(QMenuBar& bar) : QObject(&bar), m_bar(&bar) {
  QWidget* window = bar.window();
  for (QAction* top : bar.actions()) {
    QMenu* menu = top->menu();
    const QKeySequence letter = QKeySequence::mnemonic(top->text());
    if (menu == nullptr || letter.isEmpty()) continue;
    auto* key = new QAction(this);
    key->setShortcut(letter);
    key->setShortcutContext(Qt::WindowShortcut);
    connect(key, &QAction::triggered, this, [this, top] { open(top); });
    window->addAction(key);
    m_keys.append(key);
    connect(menu, &QMenu::aboutToHide, this, [this] {
      // Moving to the next menu with the arrow keys closes one before it opens the other.
      QTimer::singleShot(0, this, [this] { hideAfterLastMenu(); });
    });
  }
  bar.installEventFilter(this);
  enableKeys(!bar.isVisible());
}

bool MenuMnemonics::eventFilter(QObject* watched, QEvent* event) {
  // Two owners of one key would make it ambiguous, and then neither would answer it.
  if (watched == m_bar && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
    enableKeys(event->type() == QEvent::Hide);
  return false;
}

void MenuMnemonics::open(QAction* menu) {
  if (!m_bar || m_bar->isVisible() || !menu->isVisible() || !menu->isEnabled()) return;
  m_shownForMenu = true;
  m_bar->show();
  m_bar->setActiveAction(menu);
}

void MenuMnemonics::hideAfterLastMenu() {
  if (!m_bar || !m_shownForMenu) return;
  if (qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr) return;
  m_shownForMenu = false;
  m_bar->hide();
}

void MenuMnemonics::enableKeys(bool enabled) {
  for (QAction* key : m_keys) key->setEnabled(enabled);
}

}  // namespace velto::app
