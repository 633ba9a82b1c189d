// The frame's skinned look: the skin's tool window along one edge (or floating in a corner) in place of the menu
// bar and the tool bars, and the switch between it and the normal look.
#include <QEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>

#include "app/shell/buttons/combo_button.h"
#include "app/shell/frame/frame_commands.h"
#include "app/shell/frame/frame_links.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/page_box/page_text.h"
#include "app/shell/skin_tools/skinned_tool.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/skins/skin_location.h"
#include "book/core/skins/skin_profile.h"
#include "book/layout/navigation/book_navigation.h"
#include "toolkit/bars/menu_bar/menu_control_bar.h"

namespace velto::app {

namespace {

// What the skin's "View" section says of the skinned look.
struct SkinLook {
  QString skin;  // the settings file the tool reads; empty for the built-in look
  int docked = 2;
  bool moveable = true;
  bool titled = true;
};

// The current skin's settings, or the file its "Normal" entry names for the main window.
SkinLook ReadSkinLook() {
  SkinLook look;
  auto profile = OpenSkinProfile(SkinLocation::fileName());
  if (!profile) return look;
  look.skin = profile->valueOr("Skin", "Normal");
  if (!look.skin.isEmpty())
    if (auto normal = OpenSkinProfile(look.skin)) profile = std::move(normal);
  look.docked = profile->intOr("View", "Docked", 2);
  look.moveable = profile->intOr("View", "Moveable", 1) == 1;
  look.titled = profile->intOr("View", "Titled", 0) != 0;
  return look;
}

bool isOpen(const CPDFBook* book) { return book != nullptr && book->IsOpen(); }

}  // namespace

void CMainFrame::RegisterSkinCommands() {
  auto& c = commands_;
  c.on(frame_id::kApplySkin, [this](int) { OnApplySkin(); });
  c.onUpdate(frame_id::kApplySkin, [this](platform::CommandUpdate& u) {
    u.enable(true);
    u.setChecked(m_pSkinTool != nullptr);
  });
  c.on(frame_id::kNormalWindow, [this](int) {
    if (m_pSkinTool) OnApplySkin();
  });
  c.onUpdate(frame_id::kNormalWindow,
             [this](platform::CommandUpdate& u) { u.enable(m_pSkinTool != nullptr && !host_.skinForced()); });
}

void CMainFrame::OnApplySkin() {
  hide();
  if (m_shownOnce) m_storedPlacement = WindowPlacement::of(*this);
  if (m_pSkinTool)
    LeaveSkinnedLook();
  else
    EnterSkinnedLook();
  ShowAfterSkinSwitch();
}

void CMainFrame::LeaveSkinnedLook() {
  host_.setApplySkin(false);
  if (m_shownOnce) SaveOrLoadBarState(kLayoutSkinned, true);
  m_pSkinTool.reset();
  setContentsMargins(QMargins());
  setWindowFlag(Qt::FramelessWindowHint, false);
  SaveOrLoadBarState(kLayoutNormal, false);
}

void CMainFrame::EnterSkinnedLook() {
  const SkinLook look = ReadSkinLook();
  if (m_shownOnce) SaveOrLoadBarState(kLayoutNormal, true);
  m_pSkinTool = std::make_unique<CSkinnedTool>(this, look.skin, look.docked);
  const int docked = m_pSkinTool->docked();
  // A floating tool is moved by its own drag; a docked one, in a window without a title bar, moves the window.
  m_pSkinTool->m_dragMovesSelf = docked == 0;
  m_pSkinTool->m_dragMovesParent = docked != 0 && look.moveable && !look.titled;
  m_pSkinTool->show();
  if (!look.titled) setWindowFlag(Qt::FramelessWindowHint, true);
  SaveOrLoadBarState(kLayoutSkinned, false);
  // Remembered for the next start, unless a switch chose the look for this run.
  host_.setApplySkin(true);
  RecalcSkinLayout();
}

void CMainFrame::ShowAfterSkinSwitch() {
  ShowAfterCreate();
  if (m_shownOnce) {
    if (m_storedPlacement.showCmd == WindowPlacement::kShowMaximized) {
      // Maximised again as it was: a normal rectangle given to a maximised window would leave the window system
      // and the frame disagreeing on its size.
      setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    } else if (m_storedPlacement.normal.isValid()) {
      // A height that changes and changes back makes the bars and the tool lay themselves out afresh.
      setGeometry(m_storedPlacement.normal.adjusted(0, 0, 0, 1));
      setGeometry(m_storedPlacement.normal);
    }
  }
  RecalcSkinLayout();
  update();
  ShowSkinnedTitle(book());
  RefreshSkinPageBox();
}

void CMainFrame::RecalcSkinLayout() {
  static bool inLayout = false;
  CSkinnedTool* tool = m_pSkinTool.get();
  if (tool == nullptr || inLayout) return;
  const QScopedValueRollback guard(inLayout, true);
  const int cw = width(), ch = height();
  const int tw = tool->width(), th = tool->height();
  QRect place;
  QMargins reserved;
  switch (tool->docked()) {
    case 0:
      place = QRect(cw - tw, ch - th, tw, th);
      break;
    case 1:
      place = QRect(0, 0, tw, ch);
      reserved.setLeft(tw);
      break;
    case 2:
      place = QRect(0, 0, cw, th);
      reserved.setTop(th);
      break;
    case 3:
      place = QRect(cw - tw, 0, tw, ch);
      reserved.setRight(tw);
      break;
    default:
      place = QRect(0, ch - th, cw, th);
      reserved.setBottom(th);
      break;
  }
  // The bars and the view take what the tool leaves.
  setContentsMargins(reserved);
  if (tool->isWindow()) place.moveTopLeft(mapToGlobal(place.topLeft()));
  tool->setGeometry(place);
  tool->show();
  tool->raise();
}

void CMainFrame::UpdateSkinTitle(CPDFBook* forBook) {
  if (m_pSkinTool) m_pSkinTool->UpdateTitle(m_pSkinTool->showsTitle() ? forBook : nullptr);
}

void CMainFrame::ShowSkinnedTitle(CPDFBook* forBook) {
  if (!m_pSkinTool) return;
  // A book without a title leaves the window its document's name.
  if (forBook != nullptr && !forBook->GetDisplayTitle().isEmpty()) setWindowTitle(forBook->GetDisplayTitle());
  UpdateSkinTitle(forBook);
}

void CMainFrame::RefreshSkinPageBox() {
  CPDFBook* b = book();
  if (!m_pSkinTool || !isOpen(b)) return;
  const int page = b->Navigation().CurrentPage(), count = b->GetPageCount();
  QString label;
  if (HasPageLabels(*b) && b->Navigation().GetPageLabel(page, label) >= 0)
    m_pSkinTool->ShowPagePosition(label, page, count);
  else
    m_pSkinTool->ShowPageCount(page, count);
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  RecalcSkinLayout();
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (!m_pSkinTool) return;
  if (event->type() == QEvent::WindowTitleChange) {
    // The skinned window names the book rather than the document, and its tool shows that name.
    if (CPDFBook* b = book(); b != nullptr) {
      const QString title = b->GetDisplayTitle();
      if (!title.isEmpty() && windowTitle() != title) {
        setWindowTitle(title);
        return;
      }
    }
    m_pSkinTool->UpdateTitle(nullptr);
  } else if (event->type() == QEvent::WindowStateChange) {
    // The tool's maximise and restore buttons follow the window.
    m_pSkinTool->UpdateTitle(nullptr);
  }
}

}  // namespace velto::app
