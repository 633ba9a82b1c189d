#include "toolkit/controls/colour/color_button.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <optional>

#include "toolkit/controls/colour/popup_color_menu_wnd.h"
#include "toolkit/controls/popup_menu/menu_tracking_flag.h"
#include "toolkit/controls/window/toolkit_message.h"

namespace velto::toolkit {

namespace {
constexpr int kArrowWidth = 14;
constexpr int kSwatchWidth = 28;
}  // namespace

CExtColorButton::CExtColorButton(QWidget* parent) : CExtButton(parent) {}

CExtColorButton::~CExtColorButton() = default;

void CExtColorButton::SetColor(ColorRef color) {
  m_clrSelected = color & 0xFFFFFF;
  update();
}

QRect CExtColorButton::DropDownRect() const {
  return isRightToLeft() ? QRect(0, 0, kArrowWidth, height()) : QRect(width() - kArrowWidth, 0, kArrowWidth, height());
}

QSize CExtColorButton::sizeHint() const {
  const QSize text = CExtButton::sizeHint();
  return QSize(std::max(text.width(), 0) + kSwatchWidth + kArrowWidth, std::max(text.height(), 22));
}

bool CExtColorButton::TrackDropDownMenu() {
  auto* popup = new CExtPopupColorMenuWnd;
  popup->m_sBtnTextColorDefault =
      m_sBtnTextColorDefault.isEmpty() ? popup->m_sBtnTextColorDefault : m_sBtnTextColorDefault;
  popup->m_bEnableBtnColorDefault = m_bEnableBtnColorDefault;
  popup->m_bEnableBtnColorCustom = m_bEnableBtnColorCustom;
  popup->m_clrDefault = kNoColor;
  popup->m_clrInitial = fromColorRef(m_clrSelected);
  std::optional<std::int64_t> chosen;
  popup->m_onChosen = [&chosen](std::int64_t value) { chosen = value; };
  if (!popup->CreatePopupMenu(this)) {
    delete popup;
    return false;
  }
  const QRect face(mapToGlobal(QPoint(0, 0)), size());
  const std::uint32_t align =
      isRightToLeft() ? CExtPopupMenuWnd::kAlignRightToLeft : CExtPopupMenuWnd::kAlignLeftToRight;
  const QPoint corner = isRightToLeft() ? face.bottomRight() + QPoint(1, 1) : face.bottomLeft() + QPoint(0, 1);
  popup_ = popup;
  setDown(true);
  SetMenuTrackingFlag(true);
  const bool shown = popup->TrackPopupMenu(align | CExtPopupMenuWnd::kDoMessageLoop, corner, face);
  SetMenuTrackingFlag(false);
  setDown(false);
  popup_ = nullptr;
  if (!shown) {
    delete popup;
    return false;
  }
  if (chosen) OnColorChosen(*chosen);
  return true;
}

void CExtColorButton::OnColorChosen(std::int64_t value) {
  std::int64_t reported = value;
  if (value == CExtPopupColorMenuWnd::kCustomColor) {
    const auto custom = AskCustomColor();
    if (!custom) return;
    reported = *custom;
  }
  if (reported == kNoColor) {
    if (m_clrDefault != kNoColor) SetColor(static_cast<ColorRef>(m_clrDefault));
  } else {
    SetColor(static_cast<ColorRef>(reported));
  }
  ToolkitMessage::Send(parentWidget(), "CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally", reported,
                       m_nMenuNotifyID);
}

std::optional<ColorRef> CExtColorButton::AskCustomColor() {
  const QColor picked = QColorDialog::getColor(fromColorRef(m_clrSelected), this);
  if (!picked.isValid()) return std::nullopt;
  return toColorRef(picked);
}

void CExtColorButton::paintEvent(QPaintEvent* event) {
  CExtButton::paintEvent(event);
  QPainter p(this);
  const QRect arrow = DropDownRect();
  QRect body = rect().adjusted(4, 4, -4, -4);
  if (isRightToLeft())
    body.setLeft(arrow.right() + 2);
  else
    body.setRight(arrow.left() - 2);
  const QRect swatch(isRightToLeft() ? body.right() - kSwatchWidth + 6 : body.left(), body.top() + 1, kSwatchWidth - 6,
                     body.height() - 2);
  p.fillRect(swatch, isEnabled() ? fromColorRef(m_clrSelected) : palette().color(QPalette::Button));
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  p.drawRect(swatch.adjusted(0, 0, -1, -1));
  p.setPen(palette().color(QPalette::Mid));
  const int edge = isRightToLeft() ? arrow.right() : arrow.left();
  p.drawLine(edge, 3, edge, height() - 4);
  QStyleOption option;
  option.initFrom(this);
  option.rect = arrow.adjusted(3, 0, -3, 0);
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &p, this);
}

void CExtColorButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && DropDownRect().contains(event->position().toPoint())) {
    TrackDropDownMenu();
    return;
  }
  QPushButton::mousePressEvent(event);
}

void CExtColorButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier) != 0) {
    TrackDropDownMenu();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace velto::toolkit
