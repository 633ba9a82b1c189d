/*
 * Makes the picture buttons that lie over a page window, pins them to its edges and turns mouse
 * presses into commands for that window. The creating functions build a button, load its picture,
 * place it and only then hand it to the window's list, which owns it from there on. Loading must
 * come before placing, because the place is worked out from the button's size. A skin's buttons
 * are read from its numbered profile sections and go the same way, with a ready picture instead of
 * a resource name.
 */
#include "app/media/edge_buttons/scroller_dlg.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>

#include "app/shell/skin_tools/full_screen_tool.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/skins/skin_profile.h"
#include "platform/command/command_event.h"

namespace velto::app {

namespace {

// The size of a button without a picture.
constexpr QSize kPlainSize(42, 52);
constexpr int kDefaultScrollDelay = 100;

// A delay of zero or less in the preferences falls back to 100 ms, so that a held button cannot
// flood the page window with commands.
int scrollDelay() {
  const int delay = ViewPreferences::instance().scrollDelay;
  return delay > 0 ? delay : kDefaultScrollDelay;
}

// The page window's client area in its own coordinates: the viewport of a scrolling window.
QRect clientRectOf(const QWidget& pageWindow) {
  if (const auto* area = qobject_cast<const QAbstractScrollArea*>(&pageWindow)) return area->viewport()->geometry();
  return pageWindow.rect();
}

}  // namespace

CScrollerDlg::CScrollerDlg(QWidget& owner, int command, QString bitmap, QChar horizontal, QChar vertical, int offsetX,
                           int offsetY, bool autoRepeat, bool hover, std::optional<QRgb> colorKey)
    : CDialogSK(&owner),
      m_owner(&owner),
      m_command(command),
      m_bitmapName(std::move(bitmap)),
      m_colorKey(colorKey),
      m_horizontal(horizontal),
      m_vertical(vertical),
      m_offsetX(offsetX),
      m_offsetY(offsetY),
      m_autoRepeat(autoRepeat),
      m_hoverTracking(hover) {
  // Drawn over the pages, inside the page window.
  setParent(&owner, Qt::Widget);
  // The button is pinned, so dragging on it must not move it.
  m_dragMovesSelf = false;
  // Single shot: OnRepeat starts the timer again itself and reads the delay each time, so a
  // changed preference counts from the next repeat.
  m_repeat.setSingleShot(true);
  QObject::connect(&m_repeat, &QTimer::timeout, this, [this] { OnRepeat(); });
}

CScrollerDlg::~CScrollerDlg() = default;

void CScrollerDlg::Initialize(const QImage& picture) {
  // A given picture wins; the resource name is tried only when the picture is null. With neither
  // loaded, the button gets the plain size.
  const bool pictured =
      !picture.isNull() ? SetBitmap(picture) != 0 : !m_bitmapName.isEmpty() && SetBitmapResource(m_bitmapName);
  if (pictured)
    FitToBitmap();
  else
    resize(kPlainSize);
  if (m_colorKey) SetTransparency(-1, m_colorKey, true);
  // A button that tracks the pointer starts faint, at 50 of 255 (about 20 percent), until the
  // pointer enters; one that does not stays at 200 (about 78 percent).
  m_alpha = m_hoverTracking ? kNormalAlpha : kHoverAlpha;
  raise();
}

void CScrollerDlg::SetAlpha(int alpha) {
  if (alpha == m_alpha) return;
  m_alpha = alpha;
  update();
}

void CScrollerDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setOpacity(m_alpha / 255.0);
  paintBackground(painter);
}

void CScrollerDlg::closeEvent(QCloseEvent* event) {
  // The same flag guards accept and reject, so Enter, Escape and a close request all leave the
  // button in place while it is false.
  if (!m_closeAllowed) {
    event->ignore();
    return;
  }
  CDialogSK::closeEvent(event);
}

void CScrollerDlg::accept() {
  if (m_closeAllowed) CDialogSK::accept();
}

void CScrollerDlg::reject() {
  if (m_closeAllowed) CDialogSK::reject();
}

void CScrollerDlg::SendCommand() {
  if (m_owner != nullptr) platform::deliverCommand(m_owner, m_command, true);
}

void CScrollerDlg::Press() {
  // The page window takes the focus before any command goes out, so that the keyboard keeps
  // working on the pages after a click.
  if (m_owner != nullptr) m_owner->setFocus(Qt::MouseFocusReason);
  if (m_autoRepeat) {
    SendCommand();
    m_repeat.start(scrollDelay());
  }
}

void CScrollerDlg::OnRepeat() {
  m_repeat.stop();
  if (m_owner != nullptr) m_owner->setFocus(Qt::OtherFocusReason);
  SendCommand();
  m_repeat.start(scrollDelay());
}

void CScrollerDlg::mousePressEvent(QMouseEvent* event) {
  // The button keeps the mouse until it is released, wherever that is.
  if (event->button() == Qt::LeftButton) Press();
}

// Qt reports the second press of a quick pair as a double click instead of a press; without this,
// fast clicking on a repeating button would lose every other command.
void CScrollerDlg::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Press();
}

void CScrollerDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool wasRepeating = m_autoRepeat;
  m_repeat.stop();
  // A repeating button already sent its command at the press, so its release only ends the
  // repeats.
  if (!wasRepeating) SendCommand();
}

void CScrollerDlg::enterEvent(QEnterEvent* event) {
  CDialogSK::enterEvent(event);
  if (m_hoverTracking) SetAlpha(kHoverAlpha);
}

void CScrollerDlg::leaveEvent(QEvent* event) {
  CDialogSK::leaveEvent(event);
  if (m_hoverTracking) SetAlpha(kNormalAlpha);
}

// Offsets count inwards from the right and bottom edges, and rightwards or downwards in the other
// cases. A 42 by 52 button placed "RM" with offsets 10 and 0 in a client area of 1000 by 800 at
// the origin goes to x = 1000 - 42 - 10 = 948 and y = 400 - 26 = 374.
void PlaceScrollerButton(CScrollerDlg& button, QWidget& pageWindow) {
  if (!pageWindow.isVisible()) return;
  const QRect client = clientRectOf(pageWindow);
  if (client.isEmpty()) return;
  const int w = button.width(), h = button.height();
  int x = button.offsetX();
  switch (button.horizontal().unicode()) {
    case 'L':
      x = client.left() + button.offsetX();
      break;
    case 'C':
      x = client.left() + client.width() / 2 - w / 2 + button.offsetX();
      break;
    case 'R':
      x = client.left() + client.width() - w - button.offsetX();
      break;
    // An unknown or missing letter leaves the bare offset as the coordinate.
    default:
      break;
  }
  int y = button.offsetY();
  switch (button.vertical().unicode()) {
    case 'T':
      y = client.top() + button.offsetY();
      break;
    case 'M':
      y = client.top() + client.height() / 2 - h / 2 + button.offsetY();
      break;
    case 'B':
      y = client.top() + client.height() - h - button.offsetY();
      break;
    default:
      break;
  }
  button.move(x, y);
  button.show();
}

namespace {

int append(EdgeButtons& buttons, std::unique_ptr<CScrollerDlg> button, QWidget& pageWindow) {
  PlaceScrollerButton(*button, pageWindow);
  buttons.push_back(std::move(button));
  return static_cast<int>(buttons.size()) - 1;
}

// A placement shorter than two letters yields a null character, which PlaceScrollerButton treats
// like an unknown letter.
QChar letter(QStringView placement, qsizetype at) { return at < placement.size() ? placement[at] : QChar(); }

}  // namespace

int CreateScrollerButtonIn(EdgeButtons& buttons, QWidget& pageWindow, QStringView placement, int command,
                           const QString& bitmap, int offsetX, int offsetY, bool autoRepeat, bool hover,
                           std::optional<QRgb> colorKey) {
  auto button = std::make_unique<CScrollerDlg>(pageWindow, command, bitmap, letter(placement, 0), letter(placement, 1),
                                               offsetX, offsetY, autoRepeat, hover, colorKey);
  button->Initialize();
  return append(buttons, std::move(button), pageWindow);
}

int CreateSkinPopupButtonIn(EdgeButtons& buttons, QWidget& pageWindow, QStringView placement, int command,
                            const QImage& picture, int offsetX, int offsetY) {
  auto button =
      std::make_unique<CScrollerDlg>(pageWindow, command, QString(), letter(placement, 0), letter(placement, 1),
                                     offsetX, offsetY, false, false, CDialogSK::kGreenKey);
  button->Initialize(picture);
  return append(buttons, std::move(button), pageWindow);
}

int CreateSkinPopupButtonsIn(EdgeButtons& buttons, QWidget& pageWindow, const QString& skin) {
  const auto profile = OpenSkinProfile(skin);
  if (!profile) return 0;
  int made = 0;
  for (int n = 1; n <= 99; ++n) {
    const QString section = QStringLiteral("PopupButton-%1").arg(n, 2, 10, QLatin1Char('0'));
    const QString name = profile->valueOr(section, QStringLiteral("Cmd"));
    const QString image = profile->valueOr(section, QStringLiteral("Img"));
    // A section without a command or picture name ends the search, so a gap in the numbering cuts
    // off the sections after it. An unknown command or a picture that does not load skips just
    // that section.
    if (name.isEmpty() || image.isEmpty()) break;
    const int command = SkinElementToCommand(name);
    if (command == 0) continue;
    const QImage picture = LoadSkinImageFile(image);
    if (picture.isNull()) continue;
    char horizontal = 'R', vertical = 'T';
    int offsetX = 4, offsetY = 4;
    const QByteArray pos = profile->valueOr(section, QStringLiteral("Pos"), QStringLiteral("RT,4,4")).toUtf8();
    // Scanning stops at the first part that does not fit and leaves the rest at their starting
    // values: "LB,10" gives left, bottom, 10 and a vertical offset of 4.
    std::sscanf(pos.constData(), "%c%c,%d,%d", &horizontal, &vertical, &offsetX, &offsetY);
    const QString letters = QString(QChar(static_cast<uchar>(horizontal))) + QChar(static_cast<uchar>(vertical));
    CreateSkinPopupButtonIn(buttons, pageWindow, letters, command, picture, offsetX, offsetY);
    ++made;
  }
  return made;
}

}  // namespace velto::app
