#include "toolkit/controls/button/hyperlink_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "platform/desktop/desktop_opener.h"

namespace velto::toolkit {

CExtHyperLinkButton::CExtHyperLinkButton(QWidget* parent) : QPushButton(parent) {
  setFlat(true);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover, true);
  connect(this, &QPushButton::clicked, this, [this] { OpenTarget(); });
}

bool CExtHyperLinkButton::OpenTarget() { return platform::DesktopOpener::open(text()); }

QSize CExtHyperLinkButton::sizeHint() const {
  const QFontMetrics metrics(font());
  return QSize(metrics.horizontalAdvance(text()) + 4, metrics.height() + 4);
}

void CExtHyperLinkButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QFont linkFont = font();
  linkFont.setUnderline(true);
  p.setFont(linkFont);
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                           underMouse() ? QPalette::LinkVisited : QPalette::Link));
  p.drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, text());
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
  }
}

}  // namespace velto::toolkit
