#include "toolkit/grids/scroll/scroll_wnd.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "toolkit/controls/popup_menu/menu_tracking_flag.h"
#include "toolkit/controls/popup_menu/popup_menu_wnd.h"
#include "toolkit/controls/window/window_relations.h"
#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/dialog/memory_dc.h"
#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/draw/screen_functions.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/grids/scroll/ext_scroll_bar.h"
#include "toolkit/grids/scroll/scroll_math.h"

namespace velto::toolkit {

namespace {

int component(QSize size, bool horizontal) { return horizontal ? size.width() : size.height(); }

}  // namespace

CExtScrollWnd::CExtScrollWnd(QWidget* parent) : QWidget(parent) {
  for (int bar = kHorz; bar <= kVert; ++bar) {
    own_[bar] = new QScrollBar(bar == kHorz ? Qt::Horizontal : Qt::Vertical, this);
    own_[bar]->setObjectName(bar == kHorz ? "ownHorizontalBar" : "ownVerticalBar");
    own_[bar]->hide();
    bindBar(own_[bar], bar == kHorz);
  }
  SetScrollOptions(options_);
  connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] { relayDesktopChange(DesktopChange::Display); });
}

CExtScrollWnd::~CExtScrollWnd() = default;

void CExtScrollWnd::SetScrollOptions(unsigned options) {
  options_ = options & 0x3FF;
  setAttribute(Qt::WA_OpaquePaintEvent, (options_ & kNoErase) != 0);
}

QScrollBar* CExtScrollWnd::ownScrollBar(int bar) const { return own_[bar == kHorz ? 0 : 1]; }
bool CExtScrollWnd::hasOwnBarStyle(int bar) const { return ownStyle_[bar == kHorz ? 0 : 1]; }

void CExtScrollWnd::setOwnBarStyle(int bar, bool on) {
  const int i = bar == kHorz ? 0 : 1;
  if (ownStyle_[i] == on) return;
  ownStyle_[i] = on;
  own_[i]->setVisible(on);
  layoutOwnBars();
  // The client area changed size, as when the window itself is resized.
  handleClientSize();
}

QRect CExtScrollWnd::clientRect() const {
  QRect r = rect();
  const int extent = scrollBarExtent(this);
  if (ownStyle_[1]) r.setRight(r.right() - extent);
  if (ownStyle_[0]) r.setBottom(r.bottom() - extent);
  if (r.width() < 0) r.setWidth(0);
  if (r.height() < 0) r.setHeight(0);
  return r;
}

void CExtScrollWnd::layoutOwnBars() {
  const int extent = scrollBarExtent(this);
  const QRect client = clientRect();
  own_[0]->setGeometry(0, client.bottom() + 1, client.width(), extent);
  own_[1]->setGeometry(client.right() + 1, 0, extent, client.height());
}

QScrollBar* CExtScrollWnd::GetScrollBarCtrl(int) const { return nullptr; }

QScrollBar* CExtScrollWnd::barFor(int bar) const {
  if (QScrollBar* control = GetScrollBarCtrl(bar)) return control;
  return ownStyle_[bar == kHorz ? 0 : 1] ? own_[bar == kHorz ? 0 : 1] : nullptr;
}

void CExtScrollWnd::bindBar(QScrollBar* bar, bool horizontal) {
  if (!bar || bar->property("velto.scrollOwner").value<QObject*>() == this) return;
  bar->setProperty("velto.scrollOwner", QVariant::fromValue<QObject*>(this));
  QPointer<QScrollBar> guarded(bar);
  connect(bar, &QAbstractSlider::actionTriggered, this, [this, guarded, horizontal](int action) {
    if (guarded) onBarAction(guarded, horizontal, action);
  });
}

void CExtScrollWnd::onBarAction(QScrollBar* bar, bool horizontal, int action) {
  int code = kNone;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      code = kLineUp;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      code = kLineDown;
      break;
    case QAbstractSlider::SliderPageStepSub:
      code = kPageUp;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      code = kPageDown;
      break;
    case QAbstractSlider::SliderToMinimum:
      code = kTop;
      break;
    case QAbstractSlider::SliderToMaximum:
      code = kBottom;
      break;
    case QAbstractSlider::SliderMove:
      code = bar->isSliderDown() ? kThumbTrack : kThumbPosition;
      break;
    default:
      return;
  }
  const int track = bar->sliderPosition();
  const int i = horizontal ? 0 : 1;
  // The bar has stepped on its own already: the window decides where it really goes.
  bar->setSliderPosition(bar->value());
  trackOverride_[i] = track;
  OnScrollMessage(horizontal, code, track, bar == own_[i] ? nullptr : bar);
  trackOverride_[i].reset();
}

void CExtScrollWnd::OnScrollMessage(bool horizontal, int code, int position, QScrollBar* sender) {
  const int bar = horizontal ? kHorz : kVert;
  if (sender && sender != GetScrollBarCtrl(bar)) return;
  const unsigned c = unsigned(code) & 0xFF;
  HandleScrollCode(horizontal ? (c | 0xFF00u) : (0xFFu | (c << 8)), position, true);
}

QSize CExtScrollWnd::QueryTotalSize() const { return {0, 0}; }
QSize CExtScrollWnd::QueryPageSize(int) const { return {0, 0}; }
QSize CExtScrollWnd::QueryLineSize(int) const { return {0, 0}; }

QRect CExtScrollWnd::CalcScrollClientRect(bool doLayout, const QRect* source) {
  auto* h = dynamic_cast<CExtScrollBar*>(GetScrollBarCtrl(kHorz));
  auto* v = dynamic_cast<CExtScrollBar*>(GetScrollBarCtrl(kVert));
  bindBar(GetScrollBarCtrl(kHorz), true);
  bindBar(GetScrollBarCtrl(kVert), false);
  if (doLayout && h && v) {
    h->AdjustCornerReserve(v);
    v->AdjustCornerReserve(h);
  }
  BarLayoutRecord record;
  record.move = doLayout;
  record.remaining = source ? *source : clientRect();
  for (QObject* child : children())
    if (auto* bar = dynamic_cast<CExtScrollBar*>(child)) bar->OnSizeParent(record);
  return record.remaining;
}

QRect CExtScrollWnd::GetScrollClientRect() { return CalcScrollClientRect(false, nullptr); }

bool CExtScrollWnd::CanHideScrollBar(bool) const { return true; }

bool CExtScrollWnd::HasScrollBar(bool horizontal) const {
  if (QScrollBar* control = GetScrollBarCtrl(horizontal ? kHorz : kVert)) return control->isEnabled();
  return ownStyle_[horizontal ? 0 : 1];
}

void CExtScrollWnd::ShowScrollBarCtrl(int bar, bool enable) {
  for (int b = kHorz; b <= kVert; ++b) {
    if (bar != kBoth && bar != b) continue;
    const bool horizontal = b == kHorz;
    if (!enable && QueryScrollPos(b, false) != 0) {
      QPoint to = GetScrollPosition();
      (horizontal ? to.rx() : to.ry()) = 0;
      ScrollToPosition(to);
    }
    if (QScrollBar* control = GetScrollBarCtrl(b)) {
      if (ownStyle_[b]) setOwnBarStyle(b, false);
      if (control->isEnabled() != enable) control->setEnabled(enable);
      if (CanHideScrollBar(horizontal)) {
        control->setVisible(enable);
      } else if (enable && control->isHidden()) {
        control->show();
      }
    } else if (CanHideScrollBar(horizontal)) {
      own_[b]->setEnabled(true);
      setOwnBarStyle(b, enable);
    } else {
      setOwnBarStyle(b, true);
      own_[b]->setEnabled(enable);
    }
  }
  auto* h = dynamic_cast<CExtScrollBar*>(GetScrollBarCtrl(kHorz));
  auto* v = dynamic_cast<CExtScrollBar*>(GetScrollBarCtrl(kVert));
  if (h && v) {
    h->AdjustCornerReserve(v);
    v->AdjustCornerReserve(h);
  }
}

bool CExtScrollWnd::ApplyScrollInfo(int bar, const ScrollInfo& info, bool) {
  QScrollBar* target = GetScrollBarCtrl(bar);
  if (!target) target = own_[bar == kHorz ? 0 : 1];
  const QSignalBlocker block(target);
  const int min = (info.mask & ScrollInfo::kRange) ? info.min : target->minimum();
  const int page = (info.mask & ScrollInfo::kPage) ? std::max(0, info.page) : target->pageStep();
  const long long nMax = (info.mask & ScrollInfo::kRange)
                             ? info.max
                             : static_cast<long long>(target->maximum()) + std::max(0, target->pageStep() - 1);
  // The bar's own maximum leaves the page out.
  const int max = clampToInt(std::max<long long>(min, nMax - std::max(0, page - 1)));
  target->setRange(min, max);
  target->setPageStep(page);
  if (info.mask & ScrollInfo::kPos) target->setValue(info.pos);
  return true;
}

void CExtScrollWnd::ApplyScrollRange(int bar, int minimum, int maximum, bool) {
  QScrollBar* target = GetScrollBarCtrl(bar);
  if (!target) target = own_[bar == kHorz ? 0 : 1];
  const QSignalBlocker block(target);
  target->setPageStep(0);
  target->setRange(minimum, std::max(minimum, maximum));
}

bool CExtScrollWnd::CanTrackThumb(bool) const { return true; }

int CExtScrollWnd::QueryScrollLimit(int bar) const {
  QScrollBar* target = GetScrollBarCtrl(bar);
  if (!target) target = own_[bar == kHorz ? 0 : 1];
  if (options_ & kFullScrollInfo) {
    const long long page = target->pageStep();
    const long long nMax = static_cast<long long>(target->maximum()) + std::max<long long>(0, page - 1);
    return clampToInt(nMax - page - target->minimum() + 1);
  }
  return target->maximum();
}

void CExtScrollWnd::QueryScrollState(int bar, int* minimum, int* maximum, int* page, int* position,
                                     int* trackPosition) const {
  QScrollBar* target = GetScrollBarCtrl(bar);
  if (!target) target = own_[bar == kHorz ? 0 : 1];
  const int i = bar == kHorz ? 0 : 1;
  if (minimum) *minimum = target->minimum();
  if (options_ & kFullScrollInfo) {
    if (maximum) *maximum = clampToInt(static_cast<long long>(target->maximum()) + std::max(0, target->pageStep() - 1));
    if (page) *page = target->pageStep();
    if (position) *position = target->value();
    if (trackPosition) *trackPosition = trackOverride_[i] ? *trackOverride_[i] : target->sliderPosition();
  } else {
    if (maximum) *maximum = target->maximum();
    if (position) *position = target->value();
    if (trackPosition) *trackPosition = target->value();
  }
}

int CExtScrollWnd::QueryScrollPos(int bar, bool track) const {
  QScrollBar* target = barFor(bar);
  if (!target) return 0;
  if ((options_ & kFullScrollInfo) && track) {
    const int i = bar == kHorz ? 0 : 1;
    return trackOverride_[i] ? *trackOverride_[i] : target->sliderPosition();
  }
  return target->value();
}

void CExtScrollWnd::ApplyScrollPos(int bar, int position, bool) {
  QScrollBar* target = GetScrollBarCtrl(bar);
  if (!target) target = own_[bar == kHorz ? 0 : 1];
  const QSignalBlocker block(target);
  target->setValue(position);
}

QPoint CExtScrollWnd::GetScrollPosition() const { return {QueryScrollPos(kHorz, false), QueryScrollPos(kVert, false)}; }

QPoint CExtScrollWnd::GetPaintOffset() const { return GetScrollPosition(); }

void CExtScrollWnd::ScrollToPosition(QPoint point) {
  const QPoint old = GetScrollPosition();
  ApplyScrollPos(kHorz, point.x(), true);
  ApplyScrollPos(kVert, point.y(), true);
  // The bars stop at their limits: the contents move only as far as the bars really went.
  const QPoint now = GetScrollPosition();
  if (now != old) ScrollContents(old.x() - now.x(), old.y() - now.y());
}

void CExtScrollWnd::CalcScrollBarState(QSize clientSize, QSize* needed, QSize* range, QPoint* moveTo,
                                       bool insideClient) {
  const QSize bars = CalcScrollBarSizes();
  const QSize total = QueryTotalSize();
  long long rw = static_cast<long long>(total.width()) - clientSize.width();
  long long rh = static_cast<long long>(total.height()) - clientSize.height();
  QPoint to = GetScrollPosition();
  bool needH = rw > 0, needV = false;
  if (!needH) to.setX(0);
  if (needH && insideClient) rh += bars.height();
  needV = rh > 0;
  if (!needV) {
    to.setY(0);
  } else if (insideClient) {
    rw += bars.width();
    if (!needH && rw > 0) {
      needH = true;
      rh += bars.height();
    }
  }
  if (rw > 0) to.setX(static_cast<int>(std::min<long long>(to.x(), rw)));
  if (rh > 0) to.setY(static_cast<int>(std::min<long long>(to.y(), rh)));
  if (needed) *needed = QSize(needH ? 1 : 0, needV ? 1 : 0);
  if (range) *range = QSize(clampToInt(rw), clampToInt(rh));
  if (moveTo) *moveTo = to;
}

QSize CExtScrollWnd::CalcScrollBarSizes() const {
  QSize sizes(0, 0);
  const int extent = scrollBarExtent(this);
  if (!GetScrollBarCtrl(kHorz)) sizes.setWidth(extent);
  if (!GetScrollBarCtrl(kVert)) sizes.setHeight(extent);
  return sizes;
}

bool CExtScrollWnd::CalcTrueClientSize(QSize* size, QSize* barSizes) {
  QSize s = GetScrollClientRect().size();
  const QSize bars = CalcScrollBarSizes();
  if (bars.width() != 0 && HasScrollBar(false)) s.rwidth() += bars.width();
  if (bars.height() != 0 && HasScrollBar(true)) s.rheight() += bars.height();
  if (size) *size = s;
  if (barSizes) *barSizes = bars;
  return bars.width() < s.width() && bars.height() < s.height();
}

int CExtScrollWnd::QueryWheelLines(unsigned, int, QPoint) const { return stat_GetWheelScrollLines(); }

bool CExtScrollWnd::wheelWouldScroll(unsigned flags) const {
  if ((flags & kControlKey) || MenuTrackingFlag() || CExtPopupMenuTracker::IsActive()) return false;
  return (flags & kShiftKey) ? HasScrollBar(true) : HasScrollBar(false);
}

bool CExtScrollWnd::HandleMouseWheel(unsigned flags, int delta, QPoint point) {
  if (!wheelWouldScroll(flags)) return false;
  const int lines = QueryWheelLines(flags, delta, point);
  const bool horizontal = (flags & kShiftKey) != 0;
  const long long steps = mulDiv(-static_cast<long long>(delta), lines, 120);
  long long distance = 0;
  if (lines == -1) {
    // A page per turn, the way the desktop's wheel setting asks for it.
    const long long page = std::abs(component(QueryPageSize(-1), horizontal));
    distance = delta > 0 ? -page : page;
  } else {
    distance = steps * component(QueryLineSize(+1), horizontal);
    const long long page = component(QueryPageSize(+1), horizontal);
    if (page > 0 && distance >= page) distance = page;
  }
  const int d = clampToInt(distance);
  const bool moved = HandleScrollBy(horizontal ? QSize(d, 0) : QSize(0, d), true);
  if (moved) {
    InvalidateContents((options_ & kEraseOnScroll) != 0);
    if (options_ & kUpdateOnScroll) UpdateContents();
  }
  return moved;
}

long long CExtScrollWnd::scrollCodeTarget(bool horizontal, unsigned code, int position, long long current) const {
  switch (code) {
    case kLineUp:
      return current - component(QueryLineSize(-1), horizontal);
    case kLineDown:
      return current + component(QueryLineSize(+1), horizontal);
    case kPageUp:
      return current - component(QueryPageSize(-1), horizontal);
    case kPageDown:
      return current + component(QueryPageSize(+1), horizontal);
    case kThumbTrack:
    case kThumbPosition:
      return (options_ & kFullScrollInfo) ? QueryScrollPos(horizontal ? kHorz : kVert, true) : position;
    case kTop:
      return 0;
    case kBottom:
      return INT_MAX;
    default:
      return current;
  }
}

bool CExtScrollWnd::HandleScrollCode(unsigned codes, int position, bool doScroll) {
  const QPoint old = GetScrollPosition();
  long long to[2] = {old.x(), old.y()};
  for (int b = kHorz; b <= kVert; ++b) {
    const unsigned code = (codes >> (8 * b)) & 0xFF;
    if (code == kThumbTrack && !CanTrackThumb(b == kHorz)) continue;
    to[b] = scrollCodeTarget(b == kHorz, code, position, to[b]);
  }
  const QSize by(clampToInt(to[0] - old.x()), clampToInt(to[1] - old.y()));
  const bool moved = HandleScrollBy(by, doScroll);
  if (moved && doScroll && (options_ & kUpdateOnScroll)) UpdateContents();
  return moved;
}

bool CExtScrollWnd::HandleScrollBy(QSize size, bool doScroll) {
  const QPoint old = GetScrollPosition();
  QPoint now = old;
  if (HasScrollBar(true))
    now.setX(clampToInt(std::clamp<long long>(static_cast<long long>(old.x()) + size.width(), 0,
                                              std::max(0, QueryScrollLimit(kHorz)))));
  if (HasScrollBar(false))
    now.setY(clampToInt(std::clamp<long long>(static_cast<long long>(old.y()) + size.height(), 0,
                                              std::max(0, QueryScrollLimit(kVert)))));
  if (now == old) return false;
  if (!doScroll) return true;
  if (now.x() != old.x()) ApplyScrollPos(kHorz, now.x(), true);
  if (now.y() != old.y()) ApplyScrollPos(kVert, now.y(), true);
  ScrollContents(old.x() - now.x(), old.y() - now.y());
  return true;
}

bool CExtScrollWnd::measureForBars(QSize* client, QSize* bars, bool* inside) {
  *inside = true;
  QRect parentRect;
  auto* parentLayout = dynamic_cast<ScrollParentLayout*>(parentWidget());
  if (parentLayout && parentLayout->RecalcScrollParent(this, &parentRect)) {
    *client = parentRect.size();
    *bars = CalcScrollBarSizes();
    *inside = false;
    return true;
  }
  if (CalcTrueClientSize(client, bars)) return true;
  const QRect r = clientRect();
  if (r.width() > 0 && r.height() > 0) {
    ShowScrollBarCtrl(kBoth, false);
    CalcScrollClientRect(true);
  }
  return false;
}

void CExtScrollWnd::UpdateScrollBars() {
  if (nesting_ > 1) return;
  NestingGuard guard(this);
  QSize client, bars;
  bool inside = true;
  if (!measureForBars(&client, &bars, &inside)) return;
  QSize needed, range;
  QPoint moveTo;
  CalcScrollBarState(client, &needed, &range, &moveTo, inside);
  if (needed.width()) client.rheight() -= bars.height();
  if (needed.height()) client.rwidth() -= bars.width();
  ScrollToPosition(moveTo);
  const QSize total = QueryTotalSize();
  for (int b = kHorz; b <= kVert; ++b) {
    const bool horizontal = b == kHorz;
    const bool need = horizontal ? needed.width() != 0 : needed.height() != 0;
    ShowScrollBarCtrl(b, need);
    if (need) {
      ScrollInfo info;
      info.mask = ScrollInfo::kRange | ScrollInfo::kPage;
      info.max = component(total, horizontal) - 1;
      info.page = component(client, horizontal);
      if (!ApplyScrollInfo(b, info, true)) ApplyScrollRange(b, 0, component(range, horizontal), true);
    }
    if (QScrollBar* bar = barFor(b)) bar->setTracking(CanTrackThumb(horizontal));
  }
  CalcScrollClientRect(true);
}

void CExtScrollWnd::ScrollContents(int dx, int dy, const QRect*, const QRect*) {
  if ((options_ & kScrollPhysically) && (dx || dy)) scroll(dx, dy, GetScrollClientRect());
  if (options_ & kInvalidateOnScroll) InvalidateContents((options_ & kEraseOnScroll) != 0);
  if (options_ & kUpdateOnScroll) UpdateContents();
}

void CExtScrollWnd::ScrollToPoint(QPoint point) {
  const bool h = HasScrollBar(true), v = HasScrollBar(false);
  if (!h && !v) return;
  const QRect client = clientRect();
  if (client.contains(point)) return;
  const QPoint old = GetScrollPosition();
  QPoint to = old;
  const QSize total = QueryTotalSize();
  auto step = [](int pos, int coordinate, int extent, int limit) {
    long long p = pos;
    if (coordinate < 0)
      p += coordinate;
    else if (coordinate > extent)
      p += coordinate - extent;
    return clampToInt(std::clamp<long long>(p, 0, std::max(0, limit)));
  };
  if (h) to.setX(step(old.x(), point.x(), client.width(), total.width()));
  if (v) to.setY(step(old.y(), point.y(), client.height(), total.height()));
  if (to != old) ScrollToPosition(to);
}

void CExtScrollWnd::InvalidateContents(bool) {
  QRegion region(clientRect());
  for (int b = kHorz; b <= kVert; ++b)
    if (QScrollBar* control = GetScrollBarCtrl(b); control && control->isVisible()) region -= control->geometry();
  update(region);
}

void CExtScrollWnd::UpdateContents() { repaint(); }

void CExtScrollWnd::RedrawContents() {
  if (options_ & kInvalidateOnRedraw) InvalidateContents((options_ & kEraseOnRedraw) != 0);
  if (options_ & kUpdateOnRedraw) UpdateContents();
}

void CExtScrollWnd::PaintContents(QPainter&) {}

void CExtScrollWnd::handleClientSize() {
  if (window()->isMinimized()) return;
  CalcScrollClientRect(true);
  UpdateScrollBars();
  RedrawContents();
}

void CExtScrollWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutOwnBars();
  handleClientSize();
}

void CExtScrollWnd::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  layoutOwnBars();
}

void CExtScrollWnd::paintEvent(QPaintEvent*) {
  QPainter target(this);
  stat_ClipOutChildWindows(target, this, stat_IsChildPaintedOver);
  if (ownStyle_[0] && ownStyle_[1]) {
    // The square between the window's own bars.
    const QRect client = clientRect();
    target.fillRect(QRect(client.right() + 1, client.bottom() + 1, own_[1]->width(), own_[0]->height()),
                    systemColor(sys_color::kBtnFace));
  }
  const QPoint offset = GetPaintOffset();
  if (options_ & kBufferedPaint) {
    const QRect client = clientRect();
    CExtMemoryDC memory(&target, &client, CExtMemoryDC::kUseMemory | CExtMemoryDC::kFillBackground);
    if (QPainter* dc = memory.painter()) {
      dc->save();
      dc->translate(-offset);
      PaintContents(*dc);
      dc->restore();
      return;
    }
  }
  target.save();
  target.translate(-offset);
  PaintContents(target);
  target.restore();
}

void CExtScrollWnd::wheelEvent(QWheelEvent* event) {
  unsigned flags = 0;
  if (event->modifiers() & Qt::ShiftModifier) flags |= kShiftKey;
  if (event->modifiers() & Qt::ControlModifier) flags |= kControlKey;
  int delta = event->angleDelta().y();
  // Some desktops turn a wheel with Shift held into a sideways turn.
  if (delta == 0 && (flags & kShiftKey)) delta = event->angleDelta().x();
  const QPoint point = event->position().toPoint();
  if (delta == 0 || !stat_IsChildOrOwnedBy(this, QApplication::activeWindow(), true, true, true)) {
    event->ignore();
    return;
  }
  // Fine wheels and touch pads turn in pieces: the pieces add up, and the window scrolls whenever they make a step.
  const int i = (flags & kShiftKey) ? 0 : 1;
  const int lines = QueryWheelLines(flags, delta, point);
  if ((wheelAccum_[i] != 0 && (wheelAccum_[i] < 0) != (delta < 0)) || lines != wheelLines_[i]) {
    wheelAccum_[i] = 0;
    wheelDone_[i] = 0;
  }
  wheelLines_[i] = lines;
  wheelAccum_[i] += delta;
  const long long due = lines == -1 ? wheelAccum_[i] / 120 : wheelAccum_[i] * lines / 120;
  const long long steps = due - wheelDone_[i];
  if (steps == 0) {
    event->setAccepted(wheelWouldScroll(flags));
    return;
  }
  const int effective = clampToInt(lines == -1 ? steps * 120 : mulDiv(steps, 120, lines));
  wheelDone_[i] = due;
  const long long notches = wheelAccum_[i] / 120;
  wheelAccum_[i] -= notches * 120;
  wheelDone_[i] -= lines == -1 ? notches : notches * lines;
  event->setAccepted(HandleMouseWheel(flags, effective, point));
}

void CExtScrollWnd::relayDesktopChange(DesktopChange change) {
  auto& holder = g_PaintManager();
  switch (change) {
    case DesktopChange::Colours:
      holder.OnSysColorChange(this);
      CExtCmdManagerHolder::OnSysColorChange(this);
      update();
      break;
    case DesktopChange::Settings:
      holder.OnSettingChange(this);
      CExtCmdManagerHolder::OnSettingChange(this);
      layoutOwnBars();
      CalcScrollClientRect(true);
      break;
    case DesktopChange::Display:
      holder.OnDisplayChange(this);
      CExtCmdManagerHolder::OnDisplayChange(this);
      break;
    case DesktopChange::Theme:
      holder.OnThemeChanged(this);
      CExtCmdManagerHolder::OnThemeChanged(this);
      layoutOwnBars();
      CalcScrollClientRect(true);
      break;
  }
}

void CExtScrollWnd::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  switch (event->type()) {
    case QEvent::PaletteChange:
      relayDesktopChange(DesktopChange::Colours);
      break;
    case QEvent::FontChange:
      relayDesktopChange(DesktopChange::Settings);
      break;
    case QEvent::StyleChange:
      relayDesktopChange(DesktopChange::Theme);
      break;
    default:
      break;
  }
}

}  // namespace velto::toolkit
