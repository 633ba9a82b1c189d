/*
 * Builds a real, visible main window and puts it into states that tests then grab as images. The
 * constructor does all the setup and ends by handling events, so the geometry can be read at once.
 * The raw pointers it fills in belong to Qt's parent tree under the window and are valid only as
 * long as the window lives. Opening or closing the menu and showing the hover states also end with
 * a round of event handling, so a grab straight afterwards sees the new look. Making the composite
 * image only reads the current state.
 */
#include "showcase_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace velto::toolkit::testing {

namespace {

QIcon themeIcon(const char* name) {
  // A static local is initialised once, on the first call. The search path and the theme name
  // apply to the whole process. If an icon is not found, fromTheme gives a null icon and the entry
  // shows just its text.
  static const bool ready = [] {
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("breeze"));
    return true;
  }();
  (void)ready;
  return QIcon::fromTheme(QString::fromLatin1(name));
}

void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

ShowcaseWindow::ShowcaseWindow() : window(std::make_unique<QMainWindow>()) {
  QMainWindow& w = *window;
  w.setWindowTitle(QStringLiteral("Themes"));
  fileMenu = w.menuBar()->addMenu(QStringLiteral("&File"));
  // QMenu shows the text after the tab in its shortcut column; no key is bound by it.
  fileMenu->addAction(themeIcon("document-new"), QStringLiteral("&New\tCtrl+N"));
  // The position counts: openFileMenu selects index 1, and the tests read the same index. Likewise
  // they expect Exit to stay last.
  fileMenu->addAction(themeIcon("document-open"), QStringLiteral("&Open...\tCtrl+O"));
  QAction* save = fileMenu->addAction(themeIcon("document-save"), QStringLiteral("&Save\tCtrl+S"));
  save->setEnabled(false);
  fileMenu->addSeparator();
  QAction* wrap = fileMenu->addAction(QStringLiteral("Word &wrap"));
  wrap->setCheckable(true);
  wrap->setChecked(true);
  QMenu* recent = fileMenu->addMenu(QStringLiteral("Recent &files"));
  recent->addAction(QStringLiteral("report.pdf"));
  fileMenu->addSeparator();
  fileMenu->addAction(QStringLiteral("E&xit"));
  w.menuBar()->addMenu(QStringLiteral("&Edit"))->addAction(QStringLiteral("&Undo"));
  w.menuBar()->addMenu(QStringLiteral("&View"))->addAction(QStringLiteral("&Zoom"));

  toolBar = w.addToolBar(QStringLiteral("Standard"));
  QAction* open = toolBar->addAction(themeIcon("document-open"), QStringLiteral("Open"));
  toolBar->addAction(themeIcon("document-save"), QStringLiteral("Save"));
  toolBar->addAction(themeIcon("document-print"), QStringLiteral("Print"));
  toolBar->addSeparator();
  toolBar->addAction(themeIcon("edit-cut"), QStringLiteral("Cut"))->setEnabled(false);
  toolBar->addAction(themeIcon("edit-copy"), QStringLiteral("Copy"));
  QAction* bold = toolBar->addAction(themeIcon("format-text-bold"), QStringLiteral("Bold"));
  bold->setCheckable(true);
  bold->setChecked(true);
  auto* zoom = new QComboBox;
  zoom->addItems({QStringLiteral("100%"), QStringLiteral("150%")});
  toolBar->addWidget(zoom);
  // The tool bar creates the button for the action itself. The cast yields null if that widget is
  // not a QToolButton, so tests check the pointer first.
  openButton = qobject_cast<QToolButton*>(toolBar->widgetForAction(open));

  // Created without a parent; setCentralWidget below hands it to the window, and addTab hands over
  // the pages.
  auto* tabs = new QTabWidget;
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->addWidget(new QLabel(QStringLiteral("Title:")), 0, 0);
  auto* edit = new QLineEdit(QStringLiteral("Annual report"));
  grid->addWidget(edit, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Author:")), 1, 0);
  auto* disabledEdit = new QLineEdit(QStringLiteral("Read only"));
  disabledEdit->setEnabled(false);
  grid->addWidget(disabledEdit, 1, 1);
  auto* combo = new QComboBox;
  combo->addItems({QStringLiteral("Single page"), QStringLiteral("Two pages")});
  grid->addWidget(new QLabel(QStringLiteral("Layout:")), 2, 0);
  grid->addWidget(combo, 2, 1);
  auto* zoomBox = new QSpinBox;
  zoomBox->setRange(10, 400);
  zoomBox->setValue(100);
  zoomBox->setSuffix(QStringLiteral(" %"));
  grid->addWidget(new QLabel(QStringLiteral("Zoom:")), 6, 0);
  grid->addWidget(zoomBox, 6, 1);
  auto* check = new QCheckBox(QStringLiteral("Show &thumbnails"));
  check->setChecked(true);
  grid->addWidget(check, 3, 1);
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setDefault(true);
  grid->addWidget(ok, 4, 0);
  grid->addWidget(new QPushButton(QStringLiteral("&Cancel")), 4, 1);
  auto* off = new QPushButton(QStringLiteral("Disabled"));
  off->setEnabled(false);
  grid->addWidget(off, 5, 1);
  // Rows 0 to 6 hold widgets. The empty row 7 takes all the spare height, so the others stay
  // packed at the top.
  grid->setRowStretch(7, 1);
  tabs->addTab(page, themeIcon("document-properties"), QStringLiteral("General"));
  tabs->addTab(new QWidget, QStringLiteral("Security"));
  tabs->addTab(new QWidget, QStringLiteral("Fonts"));
  tabBar = tabs->tabBar();
  w.setCentralWidget(tabs);

  auto* dock = new QDockWidget(QStringLiteral("Bookmarks"));
  auto* list = new QListWidget;
  list->addItems({QStringLiteral("Chapter 1"), QStringLiteral("Chapter 2")});
  dock->setWidget(list);
  w.addDockWidget(Qt::LeftDockWidgetArea, dock);
  w.statusBar()->showMessage(QStringLiteral("Ready"));
  w.statusBar()->setSizeGripEnabled(true);
  // A fixed size and position keep the grabs comparable from one run to the next.
  w.resize(640, 420);
  w.move(40, 40);
  w.show();
  settle();
}

// The body runs before the window member is destroyed, so the menu and the menu bar still exist
// when they are closed.
ShowcaseWindow::~ShowcaseWindow() { closeMenus(); }

void ShowcaseWindow::showStates() {
  // The indexes depend on the order in which the constructor adds the widgets: Cancel is the
  // second push button, and the Layout box is the second combo box after the tool bar's zoom box.
  for (QWidget* w : std::initializer_list<QWidget*>{window->findChildren<QPushButton*>().value(1),
                                                    window->findChildren<QComboBox*>().value(1), openButton}) {
    // value() returns null for an index out of range instead of failing.
    if (w == nullptr) continue;
    w->setAttribute(Qt::WA_UnderMouse, true);
    // Setting the attribute does not repaint the widget by itself.
    w->update();
  }
  if (auto* edit = window->findChildren<QLineEdit*>().value(0)) edit->setFocus();
  // The edit shows its focus only while its window is the active one.
  window->activateWindow();
  settle();
}

void ShowcaseWindow::closeMenus() {
  fileMenu->hide();
  window->menuBar()->setActiveAction(nullptr);
  settle();
}

void ShowcaseWindow::openFileMenu() {
  QMenuBar* bar = window->menuBar();
  QAction* action = fileMenu->menuAction();
  bar->setActiveAction(action);
  settle();
  // Activating the menu-bar item may not open the menu by itself. bottomLeft() is still inside the
  // item, so one pixel is added: an item with rows 0 to 19 gets its menu at row 20.
  if (!fileMenu->isVisible()) {
    const QRect item = bar->actionGeometry(action);
    fileMenu->popup(bar->mapToGlobal(item.bottomLeft() + QPoint(0, 1)));
  }
  settle();
  // Selected only after the menu is up and its events are handled, so that opening it cannot reset
  // the selection.
  fileMenu->setActiveAction(fileMenu->actions().at(1));
  settle();
}

QImage ShowcaseWindow::composite() const {
  QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (fileMenu->isVisible()) {
    const QImage menu = fileMenu->grab().toImage();
    QPainter p(&image);
    // The menu is a top-level window of its own and is missing from the window's grab. Its origin
    // goes through screen coordinates into the window's; what lies outside the image is clipped.
    p.drawImage(window->mapFromGlobal(fileMenu->mapToGlobal(QPoint(0, 0))), menu);
  }
  return image;
}

}  // namespace velto::toolkit::testing
