/*
 * Lays out, paints and measures the parts of a grid cell, and runs its drop-down list, its tooltip
 * and the popup that shows text too large for the cell. Painting enters at PaintForeground:
 * QuerySizes collects the part sizes, CalcLayout cuts the cell rectangle into part rectangles, and
 * the parts that got room are drawn. What is known about the cell being drawn travels in
 * CellPaintArgs, and the layout is worked out anew for each paint; font measurements are kept in
 * function-local caches. The drop-down list reports back through callbacks that share one
 * DropDownTrackInfo, which ShowDropDownList reads once tracking ends.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <memory>
#include <new>

#include "toolkit/controls/popup_menu/popup_list_box_menu_wnd.h"
#include "toolkit/controls/popup_menu/popup_menu_wnd.h"
#include "toolkit/core/command/cmd_icon.h"
#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/draw/screen_functions.h"
#include "toolkit/core/theme/glyph/predefined_glyphs.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"
#include "toolkit/grids/cells/grid_cell.h"
#include "toolkit/grids/cells/inplace_edit.h"
#include "toolkit/grids/data/grid_data_provider.h"
#include "toolkit/grids/grid/grid_wnd.h"
#include "toolkit/grids/scroll/dc_visibility.h"

namespace velto::toolkit {

namespace {

// The glyphs of the buttons: three dots, and the drop-down, up and down triangles.
constexpr std::uint32_t kEllipsisCells[9 * 3] = {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1,
                                                 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::uint32_t kDropCells[9 * 9] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1,
                                             1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0,
                                             0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::uint32_t kUpCells[5 * 3] = {0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1};
constexpr std::uint32_t kDownCells[5 * 3] = {1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0};

// The glyphs are built on the first call and live until the program ends, so the returned
// reference stays valid. A kind outside the three named cases gets the down triangle.
const CExtPaintManagerGlyph& buttonGlyph(int kind) {
  static const CExtPaintManagerGlyph ellipsis(9, 3, 2, kEllipsisCells), drop(9, 9, 2, kDropCells),
      up(5, 3, 2, kUpCells), down(5, 3, 2, kDownCells);
  switch (kind) {
    case CExtGridCell::kButtonEllipsis:
      return ellipsis;
    case CExtGridCell::kButtonDropDown:
      return drop;
    case CExtGridCell::kButtonUp:
      return up;
    default:
      return down;
  }
}

// The 82-character line that gives every cell at least the height of a full line in its font.
const QString& fixedLine() {
  static const QString line =
      QStringLiteral("AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz0123456789;[]{}\\/=+-_*&^%$#@!~");
  return line;
}

// The height of the fixed line, measured once per font.
int fixedLineHeight(const QFont& font) {
  // One entry per distinct font key. Entries are never dropped, so the cache grows with the number
  // of different fonts measured, not with the number of cells.
  static QHash<QString, int> heights;
  const QString key = font.key();
  auto it = heights.constFind(key);
  if (it != heights.constEnd()) return *it;
  const int height = stat_MeasureTextRect(font, fixedLine(), 0).height();
  heights.insert(key, height);
  return height;
}

// Draws a one-pixel frame inside the rectangle. The bottom and right lines come last, so the
// top-right and bottom-left corner pixels take the bottomRight colour; swapping the order would
// change the corners of raised and pushed buttons.
void drawFrame(QPainter& dc, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  dc.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
  dc.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
  dc.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
  dc.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

// A missing painter counts as not visible, so a paint method that starts with this test may use
// args.dc freely after it.
bool visible(const CellPaintArgs& args, const QRect& r) { return args.dc && dcRectVisible(*args.dc, r); }

// The first colour is left invalid and the second is the wanted one, matching the 0 and 1 cells of
// the button tables above.
void paintGlyph(QPainter& dc, const QRect& rect, const CExtPaintManagerGlyph& glyph, const QColor& colour) {
  const QColor colours[2] = {QColor(), colour};
  g_PaintManager()->DrawGlyphCentered(dc, rect, glyph, GlyphColors(colours, 2));
}

}  // namespace

// When both flags of an axis are set, right wins over centre and bottom wins over vertical centre.
// With no flag set the text goes to the left and the top.
Qt::Alignment dt::alignment(unsigned format) {
  Qt::Alignment a = (format & kRight) ? Qt::AlignRight : (format & kCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
  a |= (format & kBottom) ? Qt::AlignBottom : (format & kVCenter) ? Qt::AlignVCenter : Qt::AlignTop;
  return a;
}

namespace {

// The line metrics of the last font drawn with, and the advance of each printable ASCII character: their sum bounds
// a plain text's width closely without shaping it.
struct LineMetrics {
  QFont font;
  int dpi = 0;
  qreal ascent = 0, descent = 0;
  // Indexed by character code minus 0x20: the space is entry 0 and the tilde, 0x7E, is entry 94,
  // the last. Only characters that passed plainAscii may be looked up here.
  std::array<qreal, 0x7F - 0x20> advance{};
};

// Returns a reference to a per-thread cache that holds one font. A later call on the same thread
// with another font or resolution overwrites it, so the values must be used before the painter's
// font changes.
const LineMetrics& lineMetrics(const QPainter& dc) {
  thread_local LineMetrics cached;
  const int dpi = dc.device() ? dc.device()->logicalDpiY() : 0;
  // Two fonts can compare equal and still differ in which attributes were set explicitly, so the
  // resolve masks are compared too. The resolution counts because the same point size gives other
  // pixel metrics on another device.
  if (cached.dpi != dpi || !(cached.font == dc.font()) || cached.font.resolveMask() != dc.font().resolveMask()) {
    const QFontMetricsF metrics(dc.font(), dc.device());
    cached.font = dc.font();
    cached.dpi = dpi;
    cached.ascent = metrics.ascent();
    cached.descent = metrics.descent();
    for (char16_t c = 0x20; c < 0x7F; ++c) cached.advance[c - 0x20] = metrics.horizontalAdvance(QChar(c));
  }
  return cached;
}

// Printable ASCII without outer spaces is drawn in the font itself: no fallback font can change the line's ascent,
// and right alignment has no trailing space to leave out.
bool plainAscii(const QString& text) {
  if (text.isEmpty() || text.front() == u' ' || text.back() == u' ') return false;
  for (const QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() >= 0x7F) return false;
  }
  return true;
}

}  // namespace

// Draws one line by the cheapest route that gives the right picture. Text that is not plain ASCII
// goes through Qt's rectangle layout, and so does plain text that proves too wide; the rest is
// placed here by its baseline, which skips the layout step.
void dt::drawSingleLine(QPainter& dc, const QRect& rect, unsigned format, const QString& text) {
  const int flags = static_cast<int>(alignment(format)) | Qt::TextSingleLine;
  if (!plainAscii(text)) {
    const QFontMetrics metrics(dc.font(), dc.device());
    const bool elide = (format & kEndEllipsis) && metrics.horizontalAdvance(text) > rect.width();
    dc.drawText(rect, flags, elide ? metrics.elidedText(text, Qt::ElideRight, rect.width()) : text);
    return;
  }
  const LineMetrics& line = lineMetrics(dc);
  // Left-aligned text whose characters' advances leave room fits without shaping: kerning moves it by less than the
  // slack. Otherwise, and for the other placements, its shaped width decides.
  qreal width = -1;
  if (!(format & (kRight | kCenter))) {
    qreal sum = 0;
    for (const QChar c : text) sum += line.advance[c.unicode() - 0x20];
    // In the left-aligned case a width of -1 means that the text is known to fit and needs no
    // measuring. In a rectangle 100 wide, a sum of 97 gives 99 and stays at -1, while a sum of 99
    // gives 101 and is measured properly below.
    if (sum + 2 > rect.width()) width = sum;
  }
  if (width >= 0 || (format & (kRight | kCenter))) {
    // Replaces the rough sum with the shaped width. Right and centred text always comes through
    // here, because its x position below is computed from this width.
    width = QFontMetricsF(dc.font(), dc.device()).horizontalAdvance(text);
    if (width > rect.width()) {
      const QString shown = (format & kEndEllipsis)
                                ? QFontMetrics(dc.font(), dc.device()).elidedText(text, Qt::ElideRight, rect.width())
                                : text;
      dc.drawText(rect, flags, shown);
      return;
    }
  }
  const qreal height = line.ascent + line.descent;
  qreal x = rect.x(), y = rect.y();
  if (format & kRight)
    x += rect.width() - width;
  else if (format & kCenter)
    x += (rect.width() - width) / 2;
  // For a rectangle at y 10 and 20 high, with ascent 12 and descent 4, the line is 16 high;
  // vertical centring gives y = 10 + 2 = 12 and a baseline at 24. With neither flag the line stays
  // at the top.
  if (format & kBottom)
    y += rect.height() - height;
  else if (format & kVCenter)
    y += (rect.height() - height) / 2;
  // A line taller than the rectangle is cut to it, as a laid-out text is.
  const bool clip = height > rect.height();
  if (clip) {
    dc.save();
    dc.setClipRect(rect, Qt::IntersectClip);
  }
  // Drawing at a point takes the baseline, not the top of the line, hence the added ascent.
  dc.drawText(QPointF(x, y + line.ascent), text);
  if (clip) dc.restore();
}

// A size of zero means that the part is absent, and CalcLayout then gives it no room. The button
// widths are indexed by button kind, the same numbering that PaintForeground uses.
CellPartSizes CExtGridCell::QuerySizes(const CellPaintArgs& args) const {
  CellPartSizes sizes;
  sizes.focusArrow = GetFocusArrowSize(args);
  sizes.sortArrow = GetSortArrowSize(args);
  sizes.icon = GetIconSize();
  sizes.check = GetCheckBoxSize(args);
  for (int kind = 0; kind < 4; ++kind) sizes.buttons[kind] = GetButtonWidth(kind, args);
  return sizes;
}

// Returns true with nothing drawn for an empty cell, and false with nothing drawn when the 0x200
// state bit is clear. With the bit set it draws a raised button face, which needs both args.dc and
// args.grid.
bool CExtGridCell::PaintBackground(const CellPaintArgs& args) {
  if (args.cell.isEmpty()) return true;
  if (!(args.state & 0x200)) return false;
  args.dc->fillRect(args.cell, args.grid->GetItemSysColor(sys_color::kBtnFace));
  drawFrame(*args.dc, args.cell, args.grid->GetItemSysColor(sys_color::kBtnHighlight),
            args.grid->GetItemSysColor(sys_color::kBtnShadow));
  return true;
}

// Either style asks for the size in a header cell; whether the room is really taken, and whether
// an arrow appears in it, is decided in CalcLayout.
QSize CExtGridCell::GetFocusArrowSize(const CellPaintArgs& args) const {
  const bool header = args.columnKind != 0 || args.rowKind != 0;
  return header && (GetStyle() & (kFocusArrowRoom | kFocusArrow)) ? QSize(12, 12) : QSize(0, 0);
}

QSize CExtGridCell::GetSortArrowSize(const CellPaintArgs& args) const {
  const bool header = args.columnKind != 0 || args.rowKind != 0;
  return header && (GetStyle() & kSortArrow) ? QSize(14, 14) : QSize(0, 0);
}

QSize CExtGridCell::GetCheckBoxSize(const CellPaintArgs&) const {
  return (GetStyle() & kCheckMask) ? QSize(13, 13) : QSize(0, 0);
}

// A button needs two permissions: the cell's style must include it, and the grid's style must
// allow it in the present situation. The kind indexes the style table, where up and down share one
// style and so appear together. Without a grid, or for a kind outside 0 to 3, the width is 0.
int CExtGridCell::GetButtonWidth(int kind, const CellPaintArgs& args) const {
  static constexpr std::uint32_t kStyles[4] = {kEllipsis, kDropDown, kUpDown, kUpDown};
  if (kind < 0 || kind > 3 || !(GetStyle() & kStyles[kind]) || !args.grid) return 0;
  const std::uint32_t gs = args.grid->GetGridStyle();
  const unsigned st = args.state;
  bool shown = (gs & CExtGridWnd::kButtonsAlways) != 0;
  if (!shown && (gs & (CExtGridWnd::kButtonsFocusedCell | CExtGridWnd::kButtonsFocusedRow |
                       CExtGridWnd::kButtonsFocusedColumn | CExtGridWnd::kButtonsSelected))) {
    // The grid is asked for its focus only when one of the styles that depend on focus or
    // selection is set, since this runs for each button of each cell drawn.
    const QPoint focus = args.grid->GetFocusedCell();
    const bool data = args.columnKind == 0 && args.rowKind == 0;
    if ((gs & CExtGridWnd::kButtonsFocusedCell) && data && focus == QPoint(args.column, args.row)) shown = true;
    // Only the row kind is tested, so header cells at the side of the focused row show their
    // buttons as well. The column test below does the same for header cells of the focused column.
    if ((gs & CExtGridWnd::kButtonsFocusedRow) && args.rowKind == 0 && focus.y() == args.row) shown = true;
    if ((gs & CExtGridWnd::kButtonsFocusedColumn) && args.columnKind == 0 && focus.x() == args.column) shown = true;
    if ((gs & CExtGridWnd::kButtonsSelected) && data && args.grid->IsCellSelected(args.column, args.row)) shown = true;
  }
  // State bit 0x1 goes with the hovered column and 0x2 with the hovered row, so a hovered cell
  // needs both. Bits 0x4 and 0x8 do the same for the selected column and row.
  if (!shown && (gs & CExtGridWnd::kButtonsHoverCell) && (st & 0x3) == 0x3) shown = true;
  if (!shown && (gs & CExtGridWnd::kButtonsHoverColumn) && (st & 0x1)) shown = true;
  if (!shown && (gs & CExtGridWnd::kButtonsHoverRow) && (st & 0x2)) shown = true;
  if (!shown && (gs & CExtGridWnd::kButtonsSelectedColumn) && (st & 0x4)) shown = true;
  if (!shown && (gs & CExtGridWnd::kButtonsSelectedRow) && (st & 0x8)) shown = true;
  // Buttons are as wide as a scroll bar of the current application style, so they follow a style
  // change at the next paint.
  return shown ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
}

QMargins CExtGridCell::GetContentMargins(const CellPaintArgs&) const {
  return QMargins(GetIconSize().width() > 0 ? 2 : 0, 0, 0, 0);
}

QMargins CExtGridCell::GetTextMargins(const CellPaintArgs&) const { return QMargins(2, 1, 2, 1); }

// The work rectangle is what is still free. Parts cut strips from it in a fixed order: focus
// arrow, buttons, icon and check box, sort arrow, and the text gets the rest. An early return
// leaves the later parts unplaced, so in a narrow cell the text is lost before the buttons are.
// QRect::right() is the last pixel inside, which explains the +1 and -1 terms.
void CExtGridCell::CalcLayout(std::uint32_t style, std::uint32_t, const QRect& cell, CellLayout& layout,
                              const CellPartSizes& sizes, const CellPaintArgs& args) const {
  layout = CellLayout();
  QRect work = cell.adjusted(1, 1, -1, -1);
  layout.work = work;
  if (work.isEmpty()) return;
  // The focus arrow of a header cell that is not a corner.
  const bool oneKind = (args.columnKind == 0) != (args.rowKind == 0);
  if (oneKind && (style & (kFocusArrowRoom | kFocusArrow)) && (args.area & GridHitInfo::kOuter) && args.grid) {
    const QPoint focus = args.grid->GetFocusedCell();
    const int w = sizes.focusArrow.width();
    const bool focusedRow = args.columnKind != 0 && focus.y() == args.row;
    const bool focusedColumn = args.rowKind != 0 && focus.x() == args.column;
    // With kFocusArrowRoom the strip is reserved in every such header, so the text does not shift
    // when the focus moves. With kFocusArrow alone the strip is taken only in the header of the
    // focused row or column.
    if (w > 0 && ((style & kFocusArrowRoom) || ((style & kFocusArrow) && (focusedRow || focusedColumn)))) {
      // A negative column kind puts the arrow at the right edge pointing right, a positive one at
      // the left edge pointing left. Header rows have it at the left edge, pointing down for a
      // negative row kind and up for a positive one. The glyph is set only for the focused line,
      // so reserved room may stay blank.
      if (args.columnKind < 0) {
        layout.focusArrow = QRect(work.right() - w + 1, work.top(), w, work.height());
        work.setRight(work.right() - w);
        if ((style & kFocusArrow) && focusedRow) layout.glyph = glyph_position::kTriangleRight;
      } else if (args.columnKind > 0) {
        layout.focusArrow = QRect(work.left(), work.top(), w, work.height());
        work.setLeft(work.left() + w);
        if ((style & kFocusArrow) && focusedRow) layout.glyph = glyph_position::kTriangleLeft;
      } else {
        layout.focusArrow = QRect(work.left(), work.top(), w, work.height());
        work.setLeft(work.left() + w);
        if ((style & kFocusArrow) && focusedColumn)
          layout.glyph = args.rowKind < 0 ? glyph_position::kTriangleDown : glyph_position::kTriangleUp;
      }
    }
  }
  // Buttons from the right edge: ellipsis, drop-down, then the up and down pair.
  auto takeRight = [&](int width) -> QRect {
    if (width <= 0 || width > work.width()) return {};
    QRect r(work.right() - width + 1, work.top(), width, work.height());
    work.setRight(work.right() - width);
    return r;
  };
  layout.ellipsis = takeRight(sizes.buttons[kButtonEllipsis]);
  layout.dropDown = takeRight(sizes.buttons[kButtonDropDown]);
  // Up and down share one strip as wide as the wider of the two.
  const QRect pair = takeRight(std::max(sizes.buttons[kButtonUp], sizes.buttons[kButtonDown]));
  if (!pair.isEmpty()) {
    // An odd height gives its spare pixel to the lower button: 19 splits into 9 and 10, with no
    // gap between them.
    const int half = pair.height() / 2;
    layout.up = QRect(pair.left(), pair.top(), pair.width(), half);
    layout.down = QRect(pair.left(), pair.top() + half, pair.width(), pair.height() - half);
  }
  layout.work = work;
  if (work.isEmpty() || work.width() < 3) return;
  const int iconW = std::max(0, sizes.icon.width()), checkW = std::max(0, sizes.check.width());
  if (iconW > 0 || checkW > 0) {
    work.setLeft(work.left() + 2);
    // Icon and check box are placed as one block with two pixels between them: an icon 16 wide and
    // a check box 13 wide make 31.
    const int blockW = iconW + checkW + (iconW > 0 && checkW > 0 ? 2 : 0);
    const int blockH = std::max(sizes.icon.height(), sizes.check.height());
    QRect block(work.left(), work.top(), blockW, blockH);
    switch (style & kIconVertMask) {
      case kIconTop:
        break;
      case kIconBottom:
        block.moveBottom(work.bottom());
        break;
      default:
        block.moveTop(work.top() + (work.height() - blockH) / 2);
        break;
    }
    // The text is fetched only to learn whether there is any, which decides if the block may be
    // centred.
    QString text;
    GetText(text);
    const std::uint32_t horz = style & kIconHorzMask;
    if (horz == kIconRight) {
      block.moveRight(work.right());
      work.setRight(block.left() - 1);
    } else if (horz == kIconCenter && text.isEmpty() && !GetTextBuffer()) {
      block.moveLeft(work.left() + (work.width() - blockW) / 2);
    } else {
      work.setLeft(block.right() + 1);
    }
    if (iconW > 0) {
      layout.icon = QRect(block.left(), block.top() + (blockH - sizes.icon.height()) / 2, iconW, sizes.icon.height());
      // Since right() is the last pixel, +3 leaves a gap of two. An icon 16 wide at x 10 ends at
      // 25, so the check box starts at 28 and, being 13 wide, ends at 40, which is also the end of
      // a block 31 wide.
      if (checkW > 0)
        layout.check = QRect(layout.icon.right() + 3, block.top() + (blockH - sizes.check.height()) / 2, checkW,
                             sizes.check.height());
    } else {
      layout.check =
          QRect(block.left(), block.top() + (blockH - sizes.check.height()) / 2, checkW, sizes.check.height());
    }
  }
  layout.work = work;
  if (work.isEmpty()) return;
  // The sort arrow is placed after the icon block, so it lies between the text and any buttons. If
  // it is wider than what is left it is dropped and the text keeps the room.
  if (sizes.sortArrow.width() > 0 && sizes.sortArrow.width() <= work.width()) {
    const QSize s = sizes.sortArrow;
    layout.sortArrow =
        QRect(work.right() - s.width() + 1, work.top() + (work.height() - s.height()) / 2, s.width(), s.height());
    work.setRight(work.right() - s.width());
  }
  layout.work = work;
  // The default text margins take 4 pixels across and 2 down, so 5 by 3 is the least that leaves
  // one pixel of text. Content margins can still make the text rectangle empty, which
  // PaintForeground tests before drawing.
  if (work.width() < 5 || work.height() < 3) return;
  const QMargins content = GetContentMargins(args);
  work = work.marginsRemoved(content);
  layout.work = work;
  layout.text = work.marginsRemoved(GetTextMargins(args));
}

// An invalid colour means that the cell has no wish of its own: PaintText then leaves the
// painter's pen alone, and PaintForeground takes the pen's colour for the focus arrow. The grid is
// consulted only for marked cells.
QColor CExtGridCell::GetTextColor(const CellPaintArgs& args) const {
  const bool outer = args.area & GridHitInfo::kOuter;
  const bool focused = args.state & CExtGridBaseWnd::kStateFocused;
  if (focused && (args.state & 0x180)) return args.grid->GetItemSysColor(sys_color::kHighlightText);
  if (!outer && focused && args.grid->IsCellSelected(args.column, args.row))
    return args.grid->GetItemSysColor(sys_color::kHighlightText);
  // Headers take it for every mark the grid fills them for: hover, selection and focus.
  if (outer && (args.state & 0x3F)) return args.grid->GetItemSysColor(sys_color::kHighlightText);
  return QColor();
}

// Any non-zero column kind is numbered by row, the rest by column. Indexes count from 0 and the
// labels from 1, so row 4 shows 5.
QString CExtGridCell::GetHeaderNumberText(int column, int row, int columnKind) const {
  return QString::number(columnKind != 0 ? row + 1 : column + 1);
}

// The three flags choose which groups of format bits are filled in. Left and top have no bit of
// their own: they result when nothing is set. A style without any vertical alignment is centred
// vertically, not put at the top.
unsigned CExtGridCell::GetTextFormat(int, int, int, int, unsigned, bool horizontal, bool vertical,
                                     bool singleLine) const {
  unsigned format = 0;
  const std::uint32_t style = GetStyle();
  if (singleLine) {
    format |= dt::kSingleLine | dt::kNoPrefix;
    if (style & kEndEllipsis) format |= dt::kEndEllipsis;
  }
  if (horizontal) {
    const std::uint32_t h = style & kAlignHorzMask;
    if (h == kAlignRight) format |= dt::kRight;
    if (h == kAlignCenter) format |= dt::kCenter;
  }
  if (vertical) {
    const std::uint32_t v = style & kAlignVertMask;
    if (v == kAlignBottom) format |= dt::kBottom;
    if (v == 0 || v == kAlignVCenter) format |= dt::kVCenter;
  }
  return format;
}

// False means that no special font applies, and the caller picks its own: MeasureText takes the
// grid's item font, while PaintText keeps the one already set on the painter.
bool CExtGridCell::GetFont(CExtGridWnd* grid, int column, int row, int columnKind, int rowKind, unsigned area,
                           QFont& font) const {
  return grid && grid->GetCellFont(*this, column, row, columnKind, rowKind, area, font);
}

// Sources in order of precedence: the header number, then a non-empty text buffer, then GetText.
// An empty buffer falls through to GetText. PaintText repeats the first two tests to avoid a copy,
// so a change to the order must be made in both places.
QString CExtGridCell::PaintedText(const CellPaintArgs& args) const {
  if ((args.area & GridHitInfo::kOuter) && (GetStyle() & kHeaderNumber) && (args.columnKind != 0 || args.rowKind != 0))
    return GetHeaderNumberText(args.column, args.row, args.columnKind);
  if (const char16_t* buffer = GetTextBuffer(); buffer && *buffer) return QString::fromUtf16(buffer);
  QString text;
  GetText(text);
  return text;
}

// Works without a painter: the arguments are filled just far enough for PaintedText to pick the
// text. A missing grid is allowed and leads to the default font.
QSize CExtGridCell::MeasureText(CExtGridWnd* grid, int column, int row, int columnKind, int rowKind,
                                unsigned area) const {
  QFont font;
  if (!GetFont(grid, column, row, columnKind, rowKind, area, font)) font = grid ? grid->GetItemFont() : QFont();
  CellPaintArgs args;
  args.grid = grid;
  args.column = column;
  args.row = row;
  args.columnKind = columnKind;
  args.rowKind = rowKind;
  args.area = area;
  const QString text = PaintedText(args);
  const QSize size = text.isEmpty() ? QSize(0, 0) : stat_MeasureTextRect(font, text, 0).size();
  // The height never falls below a full line, so an empty cell measures 0 wide but still one line
  // high.
  return QSize(size.width(), std::max(size.height(), fixedLineHeight(font)));
}

// The grid's hook is called twice: at stage 0 it can return true to replace the cell's own text
// drawing, and stage 1 follows in either case with its result ignored. The second call comes
// before the pen and font are restored, so it still sees those used for the text. The grid must be
// set.
void CExtGridCell::PaintText(const QRect& textRect, const CellPaintArgs& args) {
  if (!visible(args, textRect) || textRect.isEmpty()) return;
  QPainter& dc = *args.dc;
  // The pen and the font are put back afterwards; a full save of the painter costs more than the text.
  const QPen oldPen = dc.pen();
  QFont font;
  const bool ownFont = GetFont(args.grid, args.column, args.row, args.columnKind, args.rowKind, args.area, font);
  const QFont oldFont = ownFont ? dc.font() : QFont();
  if (ownFont) dc.setFont(font);
  if (!args.grid->OnPaintCellText(0, *this, textRect, args)) {
    const unsigned format =
        GetTextFormat(args.column, args.row, args.columnKind, args.rowKind, args.area, true, true, true);
    // Provider text is drawn from the cell's own characters, without a copy.
    const char16_t* buffer = GetTextBuffer();
    // The same condition as in PaintedText, needed here so that a header number still wins over a
    // filled buffer.
    const bool number = (args.area & GridHitInfo::kOuter) && (GetStyle() & kHeaderNumber) &&
                        (args.columnKind != 0 || args.rowKind != 0);
    // fromRawData makes a string that refers to the buffer instead of owning characters, so the
    // buffer must stay in place and unchanged until the text is drawn. The string must not be kept
    // beyond this block.
    const QString text = !number && buffer && *buffer
                             ? QString::fromRawData(reinterpret_cast<const QChar*>(buffer),
                                                    static_cast<qsizetype>(std::char_traits<char16_t>::length(buffer)))
                             : PaintedText(args);
    if (!text.isEmpty()) {
      const QColor colour = GetTextColor(args);
      if (colour.isValid()) dc.setPen(colour);
      dt::drawSingleLine(dc, textRect, format, text);
    }
  }
  args.grid->OnPaintCellText(1, *this, textRect, args);
  dc.setPen(oldPen);
  if (ownFont) dc.setFont(oldFont);
}

// Paint cannot be called on a const icon, hence the cast. PaintForeground passes null for an icon
// that is empty, and nothing is drawn then.
void CExtGridCell::PaintIcon(const CExtCmdIcon* icon, const QRect& rect, const CellPaintArgs& args) {
  if (!icon || !visible(args, rect)) return;
  const_cast<CExtCmdIcon*>(icon)->Paint(*args.dc, rect.topLeft());
}

void CExtGridCell::PaintCheckBox(const QRect& rect, const CellPaintArgs& args) {
  if (!visible(args, rect)) return;
  QStyleOptionButton option;
  option.rect = rect;
  option.state = QStyle::State_Enabled | QStyle::State_Raised;
  const std::uint32_t kind = GetStyle() & kCheckMask;
  const bool on = GetStyle() & kChecked;
  // A checked cell of the tri-state kind is drawn with the partly checked mark, not the full one;
  // without kChecked each kind is drawn as off.
  option.state |= on ? (kind == kCheckTriState ? QStyle::State_NoChange : QStyle::State_On) : QStyle::State_Off;
  QApplication::style()->drawPrimitive(kind == kRadio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                                       &option, args.dc);
}

void CExtGridCell::PaintSortArrow(const QRect& rect, const CellPaintArgs& args) {
  if (!visible(args, rect) || !(args.columnKind != 0 || args.rowKind != 0) || !(GetStyle() & kSortArrow)) return;
  const bool descending = GetStyle() & kSortDescending;
  const bool rowHeader = args.columnKind != 0;
  // Header cells with a column kind label rows, so their arrows point sideways, and the others
  // point up or down. An ascending sort gives left or up, a descending one right or down.
  const int position = rowHeader
                           ? (descending ? glyph_position::kTriangleRightOutline : glyph_position::kTriangleLeftOutline)
                           : (descending ? glyph_position::kTriangleDownOutline : glyph_position::kTriangleUpOutline);
  const QColor colours[4] = {QColor(), args.grid->GetItemSysColor(sys_color::kBtnShadow),
                             args.grid->GetItemSysColor(sys_color::kBtnHighlight),
                             args.grid->GetItemSysColor(sys_color::k3dDkShadow)};
  g_PaintManager()->DrawGlyphCentered(*args.dc, rect, glyphAt(position), GlyphColors(colours, 4));
}

// The face is filled first, since it would cover anything drawn before it, and the frame goes on
// last. A disabled button never looks pushed, even if it is reported as pressed.
void CExtGridCell::PaintButton(const QRect& rect, int kind, bool pressed, bool enabled, const CellPaintArgs& args) {
  if (!visible(args, rect)) return;
  QPainter& dc = *args.dc;
  CExtGridWnd* grid = args.grid;
  dc.fillRect(rect, grid->GetItemSysColor(sys_color::kBtnFace));
  QRect glyphArea = rect.adjusted(2, 2, -2, -2);
  const bool pushed = enabled && pressed;
  // A pushed button moves its glyph down by one pixel, and the frame below swaps its light and
  // dark sides.
  if (pushed) glyphArea.translate(0, 1);
  const CExtPaintManagerGlyph& glyph = buttonGlyph(kind);
  if (enabled) {
    paintGlyph(dc, glyphArea, glyph, grid->GetItemSysColor(sys_color::kBtnText));
  } else {
    // The light copy, one pixel down and to the right, must be drawn first: the dark one then
    // covers most of it, and the remaining edge gives the engraved look of a disabled button.
    paintGlyph(dc, glyphArea.translated(1, 1), glyph, grid->GetItemSysColor(sys_color::kBtnHighlight));
    paintGlyph(dc, glyphArea, glyph, grid->GetItemSysColor(sys_color::kBtnShadow));
  }
  const QColor light = grid->GetItemSysColor(sys_color::kBtnHighlight),
               dark = grid->GetItemSysColor(sys_color::kBtnShadow);
  drawFrame(dc, rect, pushed ? dark : light, pushed ? light : dark);
}

void CExtGridCell::PaintForeground(const CellPaintArgs& args) {
  if (args.cell.isEmpty() || !visible(args, args.cell)) return;
  CellLayout layout;
  CalcLayout(GetStyle(), GetStyleEx(), args.cell, layout, QuerySizes(args), args);
  if (layout.glyph >= 0) {
    QColor colour = GetTextColor(args);
    if (!colour.isValid()) colour = args.dc->pen().color();
    paintGlyph(*args.dc, layout.focusArrow, glyphAt(layout.glyph), colour);
  }
  const CExtCmdIcon* icon = GetIcon();
  // An icon object without a picture is treated as no icon, so PaintIcon has a single case to
  // skip.
  if (icon && icon->IsEmpty()) icon = nullptr;
  if (!layout.icon.isEmpty()) PaintIcon(icon, layout.icon, args);
  if (!layout.check.isEmpty()) PaintCheckBox(layout.check, args);
  // The order must match the button kinds 0 to 3, because the loop index is passed on as the kind.
  const QRect* buttons[4] = {&layout.ellipsis, &layout.dropDown, &layout.up, &layout.down};
  for (int kind = 0; kind < 4; ++kind) {
    if (buttons[kind]->isEmpty()) continue;
    // The values start out as disabled and not pressed, which is what gets drawn if GetButtonInfo
    // leaves them untouched.
    bool enabled = false, pressed = false, hold = false;
    int delay = 0;
    GetButtonInfo(kind, enabled, pressed, hold, delay);
    PaintButton(*buttons[kind], kind, pressed, enabled, args);
  }
  if (!layout.sortArrow.isEmpty()) PaintSortArrow(layout.sortArrow, args);
  // kHiddenValue holds back only the text; the icon, check box and buttons are still drawn.
  // ShowContentExpand tests the same flag, so the popup does not reveal the value either.
  if (!layout.text.isEmpty() && !(GetStyleEx() & kHiddenValue)) PaintText(layout.text, args);
}

// With no text to show, any tooltip still on screen is taken down before returning false. The
// rectangle is in the grid's coordinates, and Qt hides the tip once the mouse leaves it.
bool CExtGridCell::ShowTooltip(CExtGridWnd* grid, const GridHitInfo&, const QRect& rect) {
  QString text;
  if (const char16_t* buffer = GetTextBuffer())
    text = QString::fromUtf16(buffer);
  else
    GetText(text);
  if (text.isEmpty()) {
    QToolTip::hideText();
    return false;
  }
  QToolTip::showText(grid->mapToGlobal(rect.bottomLeft()), text, grid, rect);
  return true;
}

// Shows the whole text in a popup laid over the cell's text, so that the text seems to grow in
// place. It refuses when the value is hidden, an editor is open, or the hit is not on a text part
// with a rectangle.
bool CExtGridCell::ShowContentExpand(CExtGridWnd* grid, const GridHitInfo& hit, CExtContentExpandWnd& popup,
                                     const QRect&, int shadow) {
  if ((GetStyleEx() & kHiddenValue) || grid->activeEditor() || !(hit.flags & kPartText) || hit.extraRect.isEmpty())
    return false;
  const int columnKind = hit.ColumnKind(), rowKind = hit.RowKind();
  const unsigned area = GridHitInfo::AreaCode(columnKind, rowKind);
  const QSize size = MeasureText(grid, hit.column, hit.row, columnKind, rowKind, area);
  const unsigned format = GetTextFormat(hit.column, hit.row, columnKind, rowKind, area, true, true, true);
  const QRect part = hit.extraRect;
  // The full text is anchored as it is in the cell. For right-aligned text 80 wide in a part
  // spanning 100 to 149, the rectangle becomes 70 to 149 and grows to the left.
  QRect placed(part.topLeft(), size);
  if (format & dt::kRight)
    placed.moveRight(part.right());
  else if (format & dt::kCenter)
    placed.moveLeft(part.left() + (part.width() - size.width()) / 2);
  if (format & dt::kBottom)
    placed.moveBottom(part.bottom());
  else if (format & dt::kVCenter)
    placed.moveTop(part.top() + (part.height() - size.height()) / 2);
  // Fitting the part is not enough to skip the popup: text that fits but lies partly outside the
  // scrolled client area is shown as well.
  const bool fits = size.width() <= part.width() && size.height() <= part.height();
  if (fits && grid->GetScrollClientRect().contains(placed)) return false;
  // Two pixels of border on each side, plus the shadow at the right and bottom. A text of 80 by 16
  // with a shadow of 4 gives 88 by 24; PaintContentExpand takes off 4 and then 2 on each side and
  // is back at 80 by 16. Both methods must use the same numbers.
  QRect shown = placed.adjusted(-2, -2, 2 + shadow, 2 + shadow);
  QRect screen(grid->mapToGlobal(shown.topLeft()), shown.size());
  // Aligning to the monitor needs screen coordinates, so the rectangle is converted there and
  // back; the popup takes it in the grid's coordinates.
  screen = stat_AlignRectToMonitor(screen, true, true);
  shown = QRect(grid->mapFromGlobal(screen.topLeft()), screen.size());
  return popup.Popup(shown, grid, 0x3EFE85F);
}

bool CExtGridCell::PaintContentExpand(ItemContentPaintRequest& request, CExtGridWnd* grid, const GridHitInfo& hit,
                                      CExtContentExpandWnd& popup, int shadow) {
  QPainter& dc = *request.dc;
  const QRect area = request.rect.adjusted(0, 0, -shadow, -shadow);
  // The shadow darkens what lies beneath the popup: the grid's own picture of that place, taken once a showing.
  if (shadow > 0 && popup.isVisible()) {
    QPixmap& backdrop = popup.backdrop();
    if (backdrop.isNull()) {
      const QRect global(popup.mapToGlobal(request.rect.topLeft()), request.rect.size());
      const QRect beneath(grid->mapFromGlobal(global.topLeft()), global.size());
      // grab renders the grid itself instead of copying the screen, so the popup lying over it
      // does not end up in its own backdrop.
      backdrop = grid->grab(beneath.intersected(grid->rect()));
    }
    dc.drawPixmap(request.rect.topLeft(), backdrop);
  }
  CExtPopupMenuWnd::AnimationBitmaps shadowPainter;
  shadowPainter.Setup(dc, area, QRect(), QRect(), shadow, 75, 100, true, true, false);
  dc.fillRect(area, grid->GetItemSysColor(sys_color::kInfoBk));
  dc.setPen(grid->GetItemSysColor(sys_color::k3dDkShadow));
  // A one-pixel pen draws the right and bottom lines just outside the given rectangle, so it is
  // made one pixel smaller to keep the border within the area.
  dc.drawRect(area.adjusted(0, 0, -1, -1));
  dc.save();
  dc.setFont(grid->GetItemFont());
  dc.setPen(grid->GetItemSysColor(sys_color::kInfoText));
  CellPaintArgs args = ArgsFromHit(grid, hit);
  args.dc = &dc;
  // With no state bits GetTextColor returns an invalid colour, and the info text pen set above
  // stays in force. Keeping the cell's state could give highlighted text on the info background.
  args.state = 0;
  args.area &= ~unsigned(GridHitInfo::kOuter);
  // The outer bit is taken from the hit, not from what ArgsFromHit worked out; PaintText needs it
  // to choose the header number as the text.
  args.area |= hit.flags & GridHitInfo::kOuter;
  PaintText(area.adjusted(2, 2, -2, -2), args);
  dc.restore();
  return true;
}

// The drop-down list.

bool CExtGridCell::ShowDropDownList(DropDownTrackInfo& info) {
  // Runs the whole life of the list: focus the cell, create the popup, connect it, track it, then
  // act on the result. It returns true if the grid was destroyed meanwhile, false if nothing was
  // chosen, and otherwise the result of OnDropDownListDone.
  CExtGridWnd* grid = info.grid;
  const CellEditArgs& where = info.where;
  if (where.columnKind == 0 && where.rowKind == 0 && grid->GetFocusedCell() != QPoint(where.column, where.row)) {
    grid->SetFocusedCell(QPoint(where.column, where.row), true, true, true, true);
    grid->update();
  }
  // Tracking can run code that destroys the grid, so it is watched through a guarded pointer and
  // must be checked before any further use.
  QPointer<CExtGridWnd> alive(grid);
  // The popup is the grid's child: the grid going takes it along, and after tracking it deletes itself.
  auto* owned = new (std::nothrow) CExtPopupListBoxMenuWnd(info.listStyle, grid);
  if (!owned) return false;
  // Owns the popup until tracking has succeeded, so that a failed start still deletes it.
  std::unique_ptr<CExtPopupListBoxMenuWnd> untracked(owned);
  CExtPopupListBoxMenuWnd& popup = *owned;
  // The callbacks hold this cell and info by reference, so both must outlive the popup's use of
  // them.
  popup.setSelectionCallback([this, &info](CExtPopupListBoxMenuWnd& list, int event) {
    switch (event) {
      case CExtPopupListBoxMenuWnd::kSelChange:
        return OnListSelChange(list, info);
      case CExtPopupListBoxMenuWnd::kSelEndOK:
        return OnListSelEndOK(list, info);
      default:
        return OnListSelEndCancel(list, info);
    }
  });
  popup.setInitCallback([this, &info](CExtPopupListBoxMenuWnd& list) { return OnListInit(list, info); });
  popup.setDrawCallback([this, &info](CExtPopupListBoxMenuWnd& list, QPainter& dc, int index, const QRect& rect,
                                      bool selected) { return OnListDrawItem(list, info, dc, index, rect, selected); });
  popup.setMeasureCallback([this, &info](CExtPopupListBoxMenuWnd& list, int index, QSize& size) {
    return OnListMeasureItem(list, info, index, size);
  });
  QSize size = GetDropDownListSize(info, popup);
  // The list with its two borders is at least as wide as the cell: for a cell 200 wide and a
  // border of 1, a wished width of 150 becomes 198.
  size.setWidth(std::max(size.width(), where.cell.width() - 2 * popup.borderWidth()));
  popup.setListSize(size);
  const QRect screenCell(grid->mapToGlobal(where.cell.topLeft()), where.cell.size());
  QPointer<CExtPopupListBoxMenuWnd> popupAlive(owned);
  const bool tracked = popup.TrackPopupMenu(screenCell.center(), 0x84, screenCell);
  // From here the popup is either the caller's to delete or deleting itself; a grid that went took it along.
  if (tracked || !popupAlive) (void)untracked.release();
  if (!tracked) return !alive;
  if (!alive) return true;
  // kChosen is set by OnListSelEndOK, so a cancelled list ends here.
  if (!(info.result & DropDownTrackInfo::kChosen)) return false;
  return OnDropDownListDone(info);
}

QSize CExtGridCell::GetDropDownListSize(DropDownTrackInfo&, CExtPopupListBoxMenuWnd&) const { return {150, 100}; }

bool CExtGridCell::OnListInit(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info) {
  info.initial = list.GetCurSel();
  return true;
}

bool CExtGridCell::OnListSelChange(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info) {
  info.selChange = list.GetCurSel();
  return false;
}

// The choice is recorded before any test, so ShowDropDownList goes on to OnDropDownListDone even
// if the text is not taken over. Lists without strings stop after recording the index.
bool CExtGridCell::OnListSelEndOK(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info) {
  info.result |= DropDownTrackInfo::kChosen;
  info.chosen = list.GetCurSel();
  if (!(info.listStyle & CExtPopupListBoxMenuWnd::kHasStrings) || info.chosen < 0 || info.chosen >= list.GetCount())
    return false;
  const QString text = list.GetText(info.chosen);
  // ParseText decides first whether the cell accepts the text; on refusal, or for an empty entry,
  // the cell keeps its old value.
  if (text.isEmpty() || ParseText(text) != hr::kOk) return false;
  SetText(text);
  ListChoiceDone(info, &list);
  return false;
}

// A new value can change the sort order, so the data is sorted again before anything is scrolled.
// The focus is read after both sorts, to bring into view the place where it is then. A negative
// coordinate means no focus on that axis and is skipped. The grid is told last, when data and view
// are settled.
void CExtGridCell::ListChoiceDone(DropDownTrackInfo& info, QWidget* list) {
  CExtGridWnd* grid = info.grid;
  grid->GetDataProvider().Sort(true, grid);
  grid->GetDataProvider().Sort(false, grid);
  const QPoint focus = grid->GetFocusedCell();
  if (focus.x() >= 0) grid->EnsureColumnVisible(focus.x(), true);
  if (focus.y() >= 0) grid->EnsureRowVisible(focus.y(), true);
  grid->OnCellInputComplete(*this, info.where.column, info.where.row, info.where.columnKind, info.where.rowKind, list);
}

// False means that the item was not drawn here, which is the answer for lists without strings. An
// index out of range returns true with nothing drawn.
bool CExtGridCell::OnListDrawItem(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info, QPainter& dc, int index,
                                  const QRect& rect, bool selected) {
  if (!(info.listStyle & CExtPopupListBoxMenuWnd::kHasStrings)) return false;
  if (index < 0 || index >= list.GetCount()) return true;
  CExtGridWnd* grid = info.grid;
  dc.fillRect(rect, grid->GetItemSysColor(selected ? sys_color::kHighlight : sys_color::kWindow));
  const QSize margins = GetListItemMargins(info, index);
  dc.setPen(grid->GetItemSysColor(selected ? sys_color::kHighlightText : sys_color::kBtnText));
  // The margins are taken off on both sides, the counterpart of OnListMeasureItem, which adds them
  // twice.
  dc.drawText(rect.adjusted(margins.width(), margins.height(), -margins.width(), -margins.height()),
              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, list.GetText(index));
  if (selected)
    grid->DrawFocusRectangle(dc, rect, grid->GetItemSysColor(sys_color::kHighlight),
                             grid->GetItemSysColor(sys_color::kHighlightText));
  return true;
}

bool CExtGridCell::OnListMeasureItem(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info, int index, QSize& size) {
  if (!(info.listStyle & CExtPopupListBoxMenuWnd::kHasStrings)) return false;
  // A small fallback size for an index out of range, which still counts as measured.
  size = QSize(10, 10);
  if (index < 0 || index >= list.GetCount()) return true;
  const QSize margins = GetListItemMargins(info, index);
  const QRect r = stat_MeasureTextRect(g_PaintManager()->GetDefaultFont(), list.GetText(index), 0);
  // A text of 60 by 14 with margins of 3 and 1 gives an item of 66 by 16.
  size = QSize(r.width() + 2 * margins.width(), r.height() + 2 * margins.height());
  return true;
}

}  // namespace velto::toolkit
