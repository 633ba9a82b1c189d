#include "app/shell/skin_tools/skinned_tool.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <array>

#include "app/shell/save/resource_popup_menu.h"
#include "app/shell/skin_buttons/image_command.h"
#include "app/shell/skin_tools/full_screen_tool.h"
#include "book/core/facade/pdf_book.h"

namespace velto::app {

namespace {

// The main frame's bar without a skin: the logo, page turning with the page box and the page count, zoom, the
// two view modes, the contents and search panes, and Exit.
constexpr std::array<ToolButtonRow, 14> kSkinnedRows = {{
    {32903, 8, 8, 174, 55},
    {32803, 722, 4, 65, 65},
    {32786, 593, 4, 65, 65},
    {32787, 658, 4, 65, 65},
    {32804, 785, 4, 65, 65},
    {32796, 336, 11, 34, 50},
    {32771, 372, 11, 34, 50},
    {kPageBoxElement, 418, 27, 58, 17},
    {32772, 486, 11, 34, 50},
    {32797, 522, 11, 34, 50},
    {23368, 849, 4, 65, 65},
    {23341, 913, 4, 65, 65},
    {57665, 991, 11, 34, 50},
    {kTotalPagesElement, 412, 48, 70, 16},
}};
constexpr int kSkinnedAnchorX = 190;

}  // namespace

int SkinnedElementToCommand(const QString& element) {
  const QString name = element.trimmed();
  if (name.compare(QLatin1String("ID_PLAYER_AUTO_OPEN"), Qt::CaseInsensitive) == 0) return 0;
  if (name.compare(QLatin1String("FIELD_STRIKE_OUT"), Qt::CaseInsensitive) == 0) return 33287;
  // The main window has nothing to return to: its RESTORE ends the program.
  if (name.compare(QLatin1String("RESTORE"), Qt::CaseInsensitive) == 0) return 57665;
  return SkinElementToCommand(name);
}

CSkinnedTool::CSkinnedTool(QWidget* parentFrame, const QString& skin, int docked)
    : SkinToolWindow(parentFrame, &skin, docked, true) {
  Build(parentFrame);
}

CSkinnedTool::~CSkinnedTool() = default;

void CSkinnedTool::BuildButtons() {
  if (!BuildFromSkinBar()) {
    SetBitmapResource(QString::fromLatin1(tool_bitmaps::kSkinnedTool));
    m_buttonMap->SetNormalStrip(QString::fromLatin1(tool_bitmaps::kSkinnedToolHover));
    m_buttonMap->SetHighlightStrip(QString::fromLatin1(tool_bitmaps::kSkinnedToolPressed));
    m_anchorX = kSkinnedAnchorX;
    m_anchorY = -1;
    // A window narrower than the bar loses the room after the logo, not the buttons at its right end.
    m_align = kAlignRight;
    for (const ToolButtonRow& row : kSkinnedRows)
      CImageCommandButton::InitFromMap(
          CImageCommandButton::Create(QRect(row.x, row.y, row.width, row.height), this, kCommandMessage, row.command),
          *m_buttonMap);
    if (CImageCommandButton* total = element(kTotalPagesElement)) total->m_alignment = CImageCommandButton::kCentred;
  }
  FinishButtons(QStringLiteral(" "));
}

bool CSkinnedTool::showsTitle() const { return element(kTitleElement) != nullptr; }

void CSkinnedTool::UpdateTitle(const CPDFBook* book) {
  if (m_hideDisabledButtons && book != nullptr) {
    const bool open = book->IsOpen();
    // Save and Save As alike need the whole document and its permission to save.
    const bool canSave = open && book->CanSave(true);
    for (const int command : {kSaveCommand, kSaveAsCommand})
      if (CImageCommandButton* save = element(command)) save->m_enabled = canSave;
    if (CImageCommandButton* print = element(kPrintCommand)) print->m_enabled = open && book->CanPrint();
  }
  RefreshTitleElement();
}

void CSkinnedTool::paintToolBackground(QPainter& painter) {
  SkinToolWindow::paintToolBackground(painter);
  if (!m_hideDisabledButtons) return;
  // A button the document cannot use shows the skin's cleared picture in its place.
  for (const auto& button : m_buttonMap->elements()) {
    if (button->m_enabled || button->m_command == kPageBoxElement) continue;
    if (button->m_third != nullptr && !button->m_third->isNull())
      painter.drawImage(button->placed().topLeft(), *button->m_third, button->placed());
  }
}

void CSkinnedTool::contextMenuEvent(QContextMenuEvent* event) {
  if (!m_contextMenuOn || !m_parentFrame) return;
  trackPopupMenuFromResource(m_parentFrame, kContextMenu, event->globalPos().x(), event->globalPos().y());
}

void CSkinnedTool::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_dragMovesParent || !m_parentFrame ||
      m_buttonMap->HitTest(event->position().toPoint()) != nullptr)
    return;
  QWidget* frame = m_parentFrame->window();
  if (frame->isMinimized()) return;
  if (frame->isMaximized())
    frame->showNormal();
  else
    frame->showMaximized();
}

}  // namespace velto::app
