#include "app/shell/pane_container/pane_container.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <utility>

#include "app/shell/buttons/quen_bit_button.h"
#include "app/shell/frame/frame_commands.h"
#include "app/shell/icons/frame_icons.h"
#include "toolkit/controls/colour/color_ref.h"
#include "toolkit/core/resource/resource_manager.h"
#include "toolkit/core/resource/resource_string.h"

namespace velto::app {

namespace {

// The look of the column, as the program has always drawn it.
constexpr int kButtonWidth = 42;
constexpr int kButtonHeight = 46;
constexpr toolkit::ColorRef kButtonMask = 0x692323;
constexpr QRgb kStripFill = 0xCDCDCD;
constexpr QRgb kFramePen = 0x666666;
constexpr QRgb kAreaFill = 0xE6E6E6;
constexpr int kTitleHeight = 48;
// Only these panes have a button in the strip; the others are chosen by their commands.
constexpr int kOutlinePane = 23368;
constexpr int kThumbnailPane = 32864;

// The outline of the area from (left, top) up to but not including (right, bottom): a one-pixel pen draws a QRect's
// outline one pixel past its right and bottom edges, which would fall outside the window.
QRect outline(int left, int top, int right, int bottom) { return QRect(left, top, right - left - 1, bottom - top - 1); }

QRgb maskColour() { return toolkit::fromColorRef(kButtonMask).rgb(); }

// A window made now comes last in the frame's focus order, after the page window, which the frame sets once the
// column is made. Its widgets move back among the column's own, so that focus leaving the pane goes on to the page
// window, as it does from a pane made at start.
void putAmongColumnInFocusOrder(QWidget& column, QWidget& pane) {
  const auto inPane = [&pane](QWidget* w) { return w == &pane || pane.isAncestorOf(w); };
  QWidget* last = nullptr;
  for (QWidget* w = column.nextInFocusChain(); column.isAncestorOf(w) && !inPane(w); w = w->nextInFocusChain())
    if (w->focusPolicy() != Qt::NoFocus) last = w;
  if (last == nullptr || pane.isWindow()) return;
  std::vector<QWidget*> focusable;
  for (QWidget* w = &pane; inPane(w); w = w->nextInFocusChain())
    if (w->focusPolicy() != Qt::NoFocus) focusable.push_back(w);
  for (QWidget* w : focusable) QWidget::setTabOrder(std::exchange(last, w), w);
}

}  // namespace

CPaneView::CPaneView(QString title, int command, std::unique_ptr<CQuenBitButton> button, QWidget* pane)
    : m_title(std::move(title)), m_command(command), m_button(std::move(button)), m_pane(pane) {}

CPaneView::CPaneView(QString title, int command, std::unique_ptr<CQuenBitButton> button, Maker make)
    : m_title(std::move(title)), m_command(command), m_button(std::move(button)), m_make(std::move(make)) {}

CPaneView::~CPaneView() = default;

QWidget* CPaneView::makePane() {
  // Made once: a window that went since is not made again.
  if (m_make) m_pane = std::exchange(m_make, nullptr)();
  return m_pane;
}

void CPaneView::setSelected(bool on) {
  m_selected = on;
  if (m_button) m_button->SetCheck(on ? 1 : 0);
}

CMainPaneWnd::CMainPaneWnd(QWidget* parent) : QWidget(parent) {
  setObjectName("ID_PAIN_VIEW");
  m_collapseButton = std::make_unique<CQuenBitButton>(this);
  m_collapseButton->SetToolTipText(toolkit::ResourceString(frame_text::kCollapseTip));
  m_collapseButton->LoadBitmaps(
      renderButtonStrip("sidebar-collapse-left", QSize(16, 16), maskColour(), devicePixelRatioF()), 16, 16,
      maskColour());
  m_collapseButton->SetTextColor(toolkit::fromColorRef(kButtonMask));
  m_collapseButton->move(width() - 26, 14);
  m_collapseButton->show();
  connect(m_collapseButton.get(), &QAbstractButton::clicked, this, [this] { OnCollapse(); });
  m_commands.on(frame_id::kPaneCollapse, [this](int) { OnCollapse(); });
}

CMainPaneWnd::~CMainPaneWnd() = default;

void CMainPaneWnd::AddPane(int command, int titleString, int bitmap, QWidget* pane) {
  const QString title = toolkit::ResourceString(titleString);
  if (pane != nullptr && pane->parentWidget() != this) pane->setParent(this);
  AddRecord(std::make_unique<CPaneView>(title, command, MakeStripButton(command, title, bitmap), pane));
}

void CMainPaneWnd::AddPane(int command, int titleString, int bitmap, CPaneView::Maker make) {
  const QString title = toolkit::ResourceString(titleString);
  AddRecord(std::make_unique<CPaneView>(title, command, MakeStripButton(command, title, bitmap), std::move(make)));
}

std::unique_ptr<CQuenBitButton> CMainPaneWnd::MakeStripButton(int command, const QString& title, int bitmap) {
  const int index = static_cast<int>(m_panes.size());
  auto button = std::make_unique<CQuenBitButton>(this, CQuenBitButton::Kind::kPush);
  button->SetToolTipText(title);
  // A button that never shows needs no picture.
  const bool shown = command == kOutlinePane || command == kThumbnailPane;
  if (shown)
    button->LoadBitmaps(toolkit::CExtResourceManager::ResourceName(bitmap), kButtonWidth, kButtonHeight, maskColour());
  button->setGeometry(6, index * kButtonHeight + 1, kButtonWidth, kButtonHeight);
  button->SetTextColor(toolkit::fromColorRef(kButtonMask));
  button->setVisible(shown);
  connect(button.get(), &QAbstractButton::clicked, this, [this, command] { OnPaneCommand(command); });
  return button;
}

void CMainPaneWnd::AddRecord(std::unique_ptr<CPaneView> record) {
  const int command = record->command();
  record->setSelected(m_panes.empty());
  m_panes.push_back(std::move(record));
  m_commands.on(command, [this](int id) { OnPaneCommand(id); });
}

QWidget* CMainPaneWnd::MakePane(int command) {
  for (const auto& record : m_panes)
    if (record->command() == command) return MakePane(*record);
  return nullptr;
}

QWidget* CMainPaneWnd::MakePane(CPaneView& record) {
  if (record.made()) return record.pane();
  QWidget* pane = record.makePane();
  if (pane != nullptr) {
    if (pane->parentWidget() != this) pane->setParent(this);
    putAmongColumnInFocusOrder(*this, *pane);
    // Only SelectPane shows a pane, whoever asked for it first.
    pane->hide();
  }
  return pane;
}

void CMainPaneWnd::SelectPane(int command) {
  QWidget* shown = nullptr;
  for (const auto& record : m_panes) {
    const bool match = record->command() == command;
    record->setSelected(match);
    if (match)
      shown = m_collapsed ? record->pane() : MakePane(*record);
    else if (record->pane() != nullptr)
      record->pane()->hide();
  }
  // A collapsed column shows no pane; widening it shows the current one again.
  if (shown != nullptr && !m_collapsed) {
    shown->setGeometry(m_paneRect);
    shown->show();
  }
}

bool CMainPaneWnd::OnPaneCommand(int command) {
  const bool known =
      std::any_of(m_panes.begin(), m_panes.end(), [&](const auto& record) { return record->command() == command; });
  if (!known) return false;
  m_current = command;
  if (m_collapsed)
    if (auto* bar = dynamic_cast<CFixedControlBar*>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
      bar->SetDockedWidth(CFixedControlBar::kExpandedWidth);
  SelectPane(command);
  Relayout();
  return true;
}

void CMainPaneWnd::OnCollapse() {
  if (m_collapsed) return;
  if (auto* bar = dynamic_cast<CFixedControlBar*>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
    CollapsePaneBar(*bar);
}

QString CMainPaneWnd::currentTitle() const {
  for (const auto& record : m_panes)
    if (record->selected()) return record->GetTitle();
  return {};
}

void CMainPaneWnd::Relayout() {
  if (!m_collapsed) {
    const int w = width(), h = height();
    m_paneRect = QRect(QPoint(53, 53), QPoint(w - 7, h - 7));
  }
  update();
}

void CMainPaneWnd::PlaceSelectedPane() {
  for (const auto& record : m_panes) {
    if (!record->selected()) continue;
    if (record->pane() != nullptr) record->pane()->setGeometry(m_paneRect);
    return;
  }
  // Nothing to show: the column keeps only its strip. The bar is resized once this paint is over.
  QTimer::singleShot(0, this, [this] {
    if (m_collapsed) return;
    if (auto* bar = dynamic_cast<CFixedControlBar*>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
      CollapsePaneBar(*bar);
  });
}

void CMainPaneWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width(), h = height();
  painter.fillRect(rect(), Qt::white);
  painter.setPen(QColor(kFramePen));
  painter.setBrush(QColor(kStripFill));
  painter.drawRect(outline(0, 0, kStripWidth, h));
  if (!m_collapsed) {
    painter.setBrush(QColor(kAreaFill));
    painter.drawRect(outline(47, 0, w, kTitleHeight));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(57, 0), QPoint(w - 30, kTitleHeight)), Qt::AlignVCenter | Qt::TextSingleLine,
                     currentTitle());
    painter.setPen(QColor(kFramePen));
    painter.drawRect(outline(47, 47, w, h));
    painter.setBrush(Qt::white);
    painter.drawRect(outline(52, 52, w - 5, h - 5));
  }
  PlaceSelectedPane();
}

void CMainPaneWnd::resizeEvent(QResizeEvent*) {
  const int w = width();
  if (w > kStripWidth) {
    if (m_collapsed) {
      m_collapsed = false;
      SelectPane(m_current);
      m_collapseButton->show();
    }
    m_collapseButton->move(w - 26, 14);
  } else {
    m_collapsed = true;
    SelectPane(0);
    m_collapseButton->hide();
  }
  Relayout();
}

CFixedControlBar::CFixedControlBar(QWidget* parent) : toolkit::CExtControlBar(parent) {
  setFeatures(QDockWidget::NoDockWidgetFeatures);
  // A plain column: no caption, no buttons.
  auto* noCaption = new QWidget(this);
  (new QHBoxLayout(noCaption))->setContentsMargins(0, 0, 0, 0);
  setTitleBarWidget(noCaption);
}

CFixedControlBar::~CFixedControlBar() = default;

void CFixedControlBar::SetContainer(CMainPaneWnd* container) {
  auto* holder = new QWidget(this);
  auto* layout = new QHBoxLayout(holder);
  const int border = (kCollapsedWidth - CMainPaneWnd::kStripWidth) / 2;
  layout->setContentsMargins(border, 0, border, 0);
  layout->addWidget(container);
  // Never narrower than the strip of pane buttons.
  container->setMinimumWidth(CMainPaneWnd::kStripWidth);
  setWidget(holder);
  if (QWidget* frame = parentWidget()) frame->installEventFilter(this);
}

int CFixedControlBar::DockedWidth() const { return width(); }

void CFixedControlBar::SetDockedWidth(int width) {
  if (auto* frame = qobject_cast<QMainWindow*>(parentWidget())) frame->resizeDocks({this}, {width}, Qt::Horizontal);
}

void CFixedControlBar::OnTrackRowResizing(int width) {
  if (width < kCollapsedWidth) OnFinishRowResizing(width);
}

void CFixedControlBar::OnFinishRowResizing(int width) {
  if (width < kSnapWidth) CollapsePaneBar(*this);
}

// The frame's separators are dragged with the frame's own mouse events; the column watches them to snap.
bool CFixedControlBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget()) {
    if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
      m_tracking = true;
      QTimer::singleShot(0, this, [this] {
        if (m_tracking) OnTrackRowResizing(DockedWidth());
      });
    } else if (event->type() == QEvent::MouseButtonRelease && m_tracking) {
      m_tracking = false;
      QTimer::singleShot(0, this, [this] { OnFinishRowResizing(DockedWidth()); });
    }
  }
  return toolkit::CExtControlBar::eventFilter(watched, event);
}

void CollapsePaneBar(CFixedControlBar& bar) { bar.SetDockedWidth(CFixedControlBar::kCollapsedWidth); }

}  // namespace velto::app
