#include "toolkit/controls/colour/popup_color_menu_wnd.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

#include "toolkit/controls/window/toolkit_message.h"
#include "toolkit/core/globals/named_colors.h"
#include "toolkit/core/resource/id_names.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit {

namespace {

constexpr int kColumns = 8;
constexpr int kRows = 5;
constexpr int kCell = 18;
constexpr int kGap = 4;
constexpr int kMargin = 4;

constexpr int kAutomaticTextId = 30300;
constexpr int kMoreColorsTextId = 30301;

// The popup's own texts live in the string table beside the colour names.
const bool kTextIdsRegistered = [] {
  IdNames::Register("IDS_COLOR_AUTOMATIC", kAutomaticTextId);
  IdNames::Register("IDS_COLOR_CUSTOM", kMoreColorsTextId);
  return true;
}();

QString text(int id, const char* english) {
  QString found;
  return CExtResourceManager::Get().LoadString(found, id) ? found : QString::fromLatin1(english);
}

}  // namespace

// The swatches of the named colours; the one under the pointer and the current one are framed.
class ColorGrid : public QWidget {
 public:
  ColorGrid(QColor current, std::function<void(int)> chosen, QWidget* parent)
      : QWidget(parent), m_current(current), m_chosen(std::move(chosen)) {
    setMouseTracking(true);
    // The swatches sit on a plain ground of their own, not over the menu's icon column.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setFixedSize(2 * kMargin + kColumns * kCell + (kColumns - 1) * kGap,
                 2 * kMargin + kRows * kCell + (kRows - 1) * kGap);
  }

  QRect cellRect(int index) const {
    if (index < 0 || index >= kColumns * kRows) return {};
    const int column = index % kColumns, row = index / kColumns;
    return QRect(kMargin + column * (kCell + kGap), kMargin + row * (kCell + kGap), kCell, kCell);
  }

  int cellAt(QPoint p) const {
    for (int i = 0; i < kColumns * kRows; ++i)
      if (cellRect(i).adjusted(-kGap / 2, -kGap / 2, kGap / 2, kGap / 2).contains(p)) return i;
    return -1;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QPalette& pal = palette();
    for (int i = 0; i < kColumns * kRows; ++i) {
      const QRect r = cellRect(i);
      const QColor colour = NamedColors()[static_cast<std::size_t>(i)].color;
      if (i == m_hover || colour == m_current) {
        const QRect frame = r.adjusted(-2, -2, 1, 1);
        p.fillRect(frame, i == m_hover ? pal.color(QPalette::Highlight).lighter(160) : pal.color(QPalette::Button));
        p.setPen(pal.color(QPalette::Highlight));
        p.drawRect(frame);
      }
      p.fillRect(r.adjusted(1, 1, 0, 0), colour);
      p.setPen(pal.color(QPalette::Dark));
      p.drawRect(r);
    }
  }
  void mouseMoveEvent(QMouseEvent* event) override { setHover(cellAt(event->position().toPoint())); }
  void leaveEvent(QEvent*) override { setHover(-1); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const int cell = cellAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && cell >= 0) m_chosen(cell);
  }

 private:
  void setHover(int cell) {
    if (cell == m_hover) return;
    m_hover = cell;
    update();
    if (cell >= 0) setToolTip(NamedColorName(NamedColors()[static_cast<std::size_t>(cell)]));
  }

  QColor m_current;
  std::function<void(int)> m_chosen;
  int m_hover = -1;
};

CExtPopupColorMenuWnd::CExtPopupColorMenuWnd()
    : m_sBtnTextColorDefault(text(kAutomaticTextId, "Automatic")),
      m_sBtnTextColorCustom(text(kMoreColorsTextId, "More Colors...")) {
  (void)kTextIdsRegistered;
}

CExtPopupColorMenuWnd::~CExtPopupColorMenuWnd() = default;

bool CExtPopupColorMenuWnd::CreatePopupMenu(QWidget* receiver) {
  if (!CExtPopupMenuWnd::CreatePopupMenu(receiver)) return false;
  clear();
  if (m_bEnableBtnColorDefault) {
    QAction* automatic = addAction(m_sBtnTextColorDefault);
    connect(automatic, &QAction::triggered, this, [this] { Choose(m_clrDefault); });
  }
  auto* host = new QWidgetAction(this);
  grid_ = new ColorGrid(
      m_clrInitial, [this](int index) { Choose(toColorRef(NamedColors()[static_cast<std::size_t>(index)].color)); },
      this);
  host->setDefaultWidget(grid_);
  addAction(host);
  if (m_bEnableBtnColorCustom) {
    addSeparator();
    QAction* custom = addAction(m_sBtnTextColorCustom);
    connect(custom, &QAction::triggered, this, [this] { Choose(kCustomColor); });
  }
  return true;
}

QRect CExtPopupColorMenuWnd::ColorCellRect(int index) const { return grid_ ? grid_->cellRect(index) : QRect(); }
QWidget* CExtPopupColorMenuWnd::ColorGridWidget() const { return grid_; }

void CExtPopupColorMenuWnd::Choose(std::int64_t value) {
  if (m_pClrValueFinal != nullptr) *m_pClrValueFinal = value;
  if (value == kCustomColor)
    ToolkitMessage::Send(GetCmdReceiver(), "CExtPopupColorMenuWnd::g_nMsgNotifyCustColor", 0, 0);
  if (m_onChosen) m_onChosen(value);
  // A choice ends the popup however it was made.
  close();
}

}  // namespace velto::toolkit
