/*
 * Implements three kinds of grid cell, a text cell with a list of choices, a two-state cell and a
 * colour cell, together with the image list that supplies the choice icons. While a cell is
 * edited, `OnEditPreTranslate` sees the events first, changes the cell at once and then refreshes
 * the editor's text. A drop-down list is measured, filled by `OnListInit` and answered in
 * `OnListSelEndOK`; the colour cell instead opens a colour popup and passes its answer to
 * `ApplyPopupAnswer`. Each `Load` reads fields in exactly the order `Store` wrote them, base class
 * part first, so the two must change together.
 */
#include "toolkit/grids/cells/choice_cells.h"

#include <QBuffer>
#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <cstdlib>

#include "toolkit/controls/colour/color_ref.h"
#include "toolkit/controls/colour/popup_color_menu_wnd.h"
#include "toolkit/controls/popup_menu/popup_list_box_menu_wnd.h"
#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/draw/screen_functions.h"
#include "toolkit/core/theme/glyph/predefined_glyphs.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"
#include "toolkit/grids/cells/inplace_edit.h"
#include "toolkit/grids/grid/grid_wnd.h"

namespace velto::toolkit {

VELTO_IMPLEMENT_CELL(CExtGridCellComboBox, CExtGridCellString)
VELTO_IMPLEMENT_CELL(CExtGridCellBool, CExtGridCell)
VELTO_IMPLEMENT_CELL(CExtGridCellColor, CExtGridCell)

namespace {

// Ends the editor with saving and presses the drop-down button, for F4.
void pressDropDown(CExtGridCell& cell, QWidget* editor, const CellEditArgs& where) {
  // The button is tested before the editor is touched, so F4 on a cell without an enabled
  // drop-down leaves the edit running. Saving comes before the press, so that the list opens on
  // what was typed.
  if (!(cell.GetStyle() & CExtGridCell::kDropDown) || !cell.IsButtonEnabled(CExtGridCell::kButtonDropDown)) return;
  if (auto* edit = dynamic_cast<CExtGridInplaceEdit*>(editor)) edit->Finish(true);
  cell.OnButtonPressed(where.grid, CExtGridCell::kButtonDropDown, where.outer, where);
}

}  // namespace

// Image list.

bool CExtGridImageList::add(const QImage& image) {
  // The first image fixes the size for the whole list. After a 16x16 image, one of 16x15 is
  // refused and the list stays as it was.
  if (image.isNull() || (size_.isValid() && image.size() != size_)) return false;
  if (!size_.isValid()) size_ = image.size();
  images_.append(image);
  return true;
}

// Layout: count, width, height, then for each image a byte length and that many bytes of PNG. The
// length prefix is what lets `Load` cut out one image at a time.
void CExtGridImageList::Store(ArchiveWriter& archive) const {
  archive.u32(static_cast<std::uint32_t>(images_.size()));
  archive.u32(static_cast<std::uint32_t>(size_.width()));
  archive.u32(static_cast<std::uint32_t>(size_.height()));
  for (const QImage& image : images_) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    archive.u32(static_cast<std::uint32_t>(png.size()));
    archive.raw(png);
  }
}

// The old images are dropped before anything is read, and a failure part way leaves those read so
// far. A caller that must not see a partial list loads into a temporary, as
// `CExtGridCellComboBox::Load` does.
bool CExtGridImageList::Load(ArchiveReader& archive) {
  images_.clear();
  const std::uint32_t count = archive.u32();
  const auto width = static_cast<int>(archive.u32()), height = static_cast<int>(archive.u32());
  // Each image needs at least its 4-byte length, so 40 remaining bytes allow a count of 10 at
  // most. This bounds the loop before it starts.
  if (!archive.ok() || count > static_cast<std::uint64_t>(archive.remaining()) / 4 || width < 0 || height < 0 ||
      width > 4096 || height > 4096)
    return false;
  size_ = QSize(width, height);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t length = archive.u32();
    if (!archive.ok() || length > static_cast<std::uint64_t>(archive.remaining())) return false;
    QImage image;
    // An image has to decode as PNG and match the size in the header, which keeps the one-size
    // rule of `add`.
    if (!image.loadFromData(archive.raw(static_cast<qsizetype>(length)), "PNG") || image.size() != size_) return false;
    images_.append(image);
  }
  return true;
}

// Pixels are compared in one common format, so two images that differ only in how they are held in
// memory, as can happen after a trip through PNG, still count as equal.
bool CExtGridImageList::operator==(const CExtGridImageList& other) const {
  if (size_ != other.size_ || images_.size() != other.images_.size()) return false;
  for (int i = 0; i < images_.size(); ++i)
    if (images_[i].convertToFormat(QImage::Format_ARGB32) != other.images_[i].convertToFormat(QImage::Format_ARGB32))
      return false;
  return true;
}

// Combo box.

CExtGridCellComboBox::CExtGridCellComboBox(CExtGridDataProvider* provider) : CExtGridCellString(provider) {
  ModifyStyle(kDropDown);
}

// Gives a pointer into the item list, or null for an index out of range. Inserting or resetting
// items can leave the pointer dangling, so it is for immediate use.
const CExtGridCellComboBox::ITEM_INFO* CExtGridCellComboBox::GetItem(int index) const {
  return index >= 0 && index < GetCount() ? &items_[index] : nullptr;
}

QString CExtGridCellComboBox::GetItemText(int index) const {
  const ITEM_INFO* item = GetItem(index);
  return item ? item->text : QString();
}

// Index -1 is valid and means no selection; with `updateText` it also empties the text. Any other
// index outside the list is refused and changes neither the selection nor the text.
bool CExtGridCellComboBox::SetCurSel(int index, bool updateText) {
  if (index != -1 && (index < 0 || index >= GetCount())) return false;
  current_ = index;
  if (updateText) SetText(index >= 0 ? items_[index].text : QString(""));
  return true;
}

int CExtGridCellComboBox::InsertString(const QString& text, std::intptr_t data, int image1, int image2, int image3,
                                       int indent, int position) {
  // A position outside 0 to the count appends, and the return value tells where the item really
  // went.
  if (position < 0 || position > GetCount()) position = GetCount();
  items_.insert(position, ITEM_INFO{text, data, image1, image2, image3, indent});
  // Keeps the same item selected when the new one lands at or before it. With item 2 selected,
  // inserting at 1 or 2 moves the selection to 3, while inserting at 3 leaves it at 2. With no
  // selection (-1) the test never holds.
  if (current_ >= position) ++current_;
  return position;
}

// Clears the items and the selection but not the cell's text or its images.
void CExtGridCellComboBox::ResetContent() {
  items_.clear();
  current_ = -1;
}

// Matches by address, not by content: a copy of an item gives -1 even when all its fields are
// equal.
int CExtGridCellComboBox::FindItem(const ITEM_INFO* item) const {
  for (int i = 0; i < items_.size(); ++i)
    if (&items_[i] == item) return i;
  return -1;
}

// Case is ignored and the first match wins, so a later item with the same text cannot be found
// this way.
int CExtGridCellComboBox::FindStringExact(const QString& text) const {
  for (int i = 0; i < items_.size(); ++i)
    if (items_[i].text.compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The cell keeps its own copy, so the caller's list need not outlive the call. Null removes the
// images.
void CExtGridCellComboBox::SetImageList(const CExtGridImageList* list) {
  images_.reset();
  if (list) images_ = std::make_unique<CExtGridImageList>(*list);
}

// Moves the selection with wrap-around. With 3 items, forward from 2 or from no selection gives 0,
// and backward from 0 or from no selection gives 2. The cell itself changes here, before the
// editor is finished; the editor is then given the cell's new text.
void CExtGridCellComboBox::StepItem(QWidget* editor, bool forward, bool selectAll) {
  const int count = GetCount();
  if (count == 0) {
    SetCurSel(-1, true);
  } else if (forward) {
    SetCurSel(current_ < 0 || current_ >= count - 1 ? 0 : current_ + 1, true);
  } else {
    SetCurSel(current_ <= 0 ? count - 1 : current_ - 1, true);
  }
  if (auto* edit = dynamic_cast<CExtGridInplaceEdit*>(editor)) {
    QString text;
    GetText(text);
    edit->ReplaceText(text);
    if (selectAll) edit->selectAll();
  }
}

// Mind the parameter order: first, third, second. An output is left untouched when the item, the
// image list or the icon index is absent, so callers pass in null images and test them afterwards.
void CExtGridCellComboBox::GetItemIcons(int index, QImage* first, QImage* third, QImage* second) const {
  const ITEM_INFO* item = GetItem(index);
  if (!item || !images_) return;
  if (first && item->image1 >= 0) *first = images_->image(item->image1);
  if (second && item->image2 >= 0) *second = images_->image(item->image2);
  if (third && item->image3 >= 0) *third = images_->image(item->image3);
}

int CExtGridCellComboBox::GetItemIndent(int index) const {
  const ITEM_INFO* item = GetItem(index);
  return item ? GetIndentUnit() * item->indent : 0;
}

// The list is emptied whatever the source is, so a cell assigned from another kind offers no
// choices. Items, selection, cycling and images are copied only after the runtime class check,
// which is what makes the cast valid.
void CExtGridCellComboBox::Assign(const CExtGridCell& other) {
  CExtGridCellString::Assign(other);
  ResetContent();
  if (!other.GetRuntimeClass()->IsDerivedFrom(&classInfo())) return;
  const auto& combo = static_cast<const CExtGridCellComboBox&>(other);
  items_ = combo.items_;
  current_ = combo.current_;
  cycling_ = combo.cycling_;
  SetImageList(combo.images_.get());
}

// The icon shown in the cell is the second image of the selected item; without one the size is 0x0
// and `PaintIcon` draws nothing.
QSize CExtGridCellComboBox::GetIconSize() const {
  QImage second;
  GetItemIcons(current_, nullptr, nullptr, &second);
  return second.isNull() ? QSize(0, 0) : second.size();
}

void CExtGridCellComboBox::PaintIcon(const CExtCmdIcon*, const QRect& rect, const CellPaintArgs& args) {
  QImage second;
  GetItemIcons(current_, nullptr, nullptr, &second);
  if (!second.isNull() && args.dc) args.dc->drawImage(rect.topLeft(), second);
}

// `StepUp` and `StepDown` do not test cycling or the lock themselves, so a caller has to ask these
// first.
bool CExtGridCellComboBox::CanStepUp() const { return cycling_ && !(GetStyle() & kLocked); }
bool CExtGridCellComboBox::CanStepDown() const { return cycling_ && !(GetStyle() & kLocked); }

// Up goes to the previous item and wraps from the first, or from no selection, to the last. An
// empty list ends with no selection and an empty text.
bool CExtGridCellComboBox::StepUp() {
  const int count = GetCount();
  SetCurSel(count == 0 ? -1 : current_ <= 0 ? count - 1 : current_ - 1, true);
  return true;
}

bool CExtGridCellComboBox::StepDown() {
  const int count = GetCount();
  SetCurSel(count == 0 ? -1 : current_ < 0 || current_ >= count - 1 ? 0 : current_ + 1, true);
  return true;
}

bool CExtGridCellComboBox::OnEditPreTranslate(QEvent* event, QWidget* editor, const CellEditArgs& where) {
  const bool locked = GetStyle() & kLocked;
  if (event->type() == QEvent::MouseButtonDblClick) {
    // Without cycling a double click is left to the text cell. With cycling it is consumed even
    // when the cell is locked, and then changes nothing.
    if (!cycling_) return CExtGridCellString::OnEditPreTranslate(event, editor, where);
    if (!locked) {
      // The step comes first so that the editor already holds the new item's text when it finishes
      // with saving.
      StepItem(editor, true, false);
      if (auto* edit = dynamic_cast<CExtGridInplaceEdit*>(editor)) edit->Finish(true);
    }
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      // Without cycling the arrow keys return false directly and are not offered to the base
      // class, unlike the other keys not handled here.
      if (!cycling_) return false;
      if (!locked) StepItem(editor, key == Qt::Key_Down, true);
      return true;
    }
    if (key == Qt::Key_F4) {
      pressDropDown(*this, editor, where);
      return true;
    }
  }
  return CExtGridCellString::OnEditPreTranslate(event, editor, where);
}

void CExtGridCellComboBox::OnEditComplete(QWidget* editor, const CellEditArgs& where, const QString& text, bool save) {
  if (save) {
    QString mine;
    GetText(mine);
    // Only a changed text is looked up. With two items both reading "A" and the second selected,
    // an unchanged text keeps index 1, where a lookup would give 0. A text that matches no item
    // clears the selection, since free text is allowed.
    if (text != mine) current_ = FindStringExact(text);
  }
  CExtGridCellString::OnEditComplete(editor, where, text, save);
}

// The width covers the indent, margins, icon and text of the widest item, and every item is
// measured for it even after the height has stopped growing.
QSize CExtGridCellComboBox::GetDropDownListSize(DropDownTrackInfo& info, CExtPopupListBoxMenuWnd&) const {
  const QFont font = g_PaintManager()->GetDefaultFont();
  int width = 0, height = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const QRect text = stat_MeasureTextRect(font, items_[i].text, 0);
    QImage first, third;
    GetItemIcons(i, &first, &third, nullptr);
    const QSize margins = GetListItemMargins(info, i);
    const int icons = std::max(first.width(), third.width());
    width = std::max(width, GetItemIndent(i) + 2 * margins.width() + icons + text.width() + 3);
    // Rows are added until the height reaches 200, and the row that crosses the limit still counts
    // whole: with rows of 18, eleven give 198, so a twelfth makes it 216.
    if (height < 200) height += std::max({first.height(), third.height(), text.height()}) + 2 * margins.height();
  }
  // An item width of 100 gives 130, while anything below 20, as with an empty list, gives 50.
  width = width >= 20 ? width + 30 : 50;
  if (height < 15) height = 15;
  return {width, height};
}

bool CExtGridCellComboBox::OnListInit(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info) {
  // Rows are added in item order because drawing, measuring and the final choice all use the row
  // number as the item index.
  for (const ITEM_INFO& item : items_) list.AddString(item.text, item.data);
  list.SetCurSel(current_);
  info.initial = current_;
  return true;
}

bool CExtGridCellComboBox::OnListSelEndOK(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info) {
  // The choice is recorded in `info` before it is checked, so the caller learns of it even when
  // the row is not applied to the cell.
  info.result |= DropDownTrackInfo::kChosen;
  info.chosen = list.GetCurSel();
  if (!(info.listStyle & CExtPopupListBoxMenuWnd::kHasStrings) || info.chosen < 0 || info.chosen >= list.GetCount())
    return false;
  SetCurSel(info.chosen, true);
  // The text is taken from the list row itself, so it is set even where `SetCurSel` refuses the
  // index because the cell has no such item.
  SetText(list.GetText(info.chosen));
  ListChoiceDone(info, &list);
  return false;
}

bool CExtGridCellComboBox::OnListDrawItem(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info, QPainter& dc,
                                          int index, const QRect& rect, bool selected) {
  if (!(info.listStyle & CExtPopupListBoxMenuWnd::kHasStrings)) return false;
  // A row outside the list counts as handled with nothing painted; false is returned only for a
  // list without strings.
  if (index < 0 || index >= list.GetCount()) return true;
  CExtGridWnd* grid = info.grid;
  dc.fillRect(rect, grid->GetItemSysColor(sys_color::kWindow));
  QRect r = rect.adjusted(GetItemIndent(index), 0, 0, 0);
  QImage first, second;
  GetItemIcons(index, &first, nullptr, &second);
  // A selected row shows the item's second image and the others show its first; the third only
  // takes part in measuring.
  const QImage& icon = selected ? second : first;
  int textLeft = r.left();
  if (!icon.isNull()) {
    dc.drawImage(QPoint(r.left() + 1, r.top() + (r.height() - icon.height()) / 2), icon);
    textLeft = r.left() + 1 + icon.width() + 3;
  }
  const QSize margins = GetListItemMargins(info, index);
  // `QRect::right()` is the last pixel inside, hence the + 1. With a row of 0 to 99, `textLeft` 20
  // and a margin of 2, the text starts at 22, is 76 wide and ends at 97, which leaves 2 pixels
  // free on the right.
  const QRect textRect(textLeft + margins.width(), r.top() + margins.height(),
                       r.right() - margins.width() - textLeft - margins.width() + 1, r.height() - 2 * margins.height());
  const QString text = list.GetText(index);
  if (selected) {
    const int width = stat_MeasureTextWidth(dc.font(), text);
    // The highlight spans the text and its margins only, so the icon stays on the window
    // background.
    const QRect band(textLeft, r.top(), width + 3 + 2 * margins.width(), r.height());
    dc.fillRect(band, grid->GetItemSysColor(sys_color::kHighlight));
    dc.setPen(grid->GetItemSysColor(sys_color::kHighlightText));
    dc.drawText(textRect,
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | (text.contains('\t') ? Qt::TextExpandTabs : 0),
                text);
    grid->DrawFocusRectangle(dc, band, grid->GetItemSysColor(sys_color::kHighlight),
                             grid->GetItemSysColor(sys_color::kHighlightText));
  } else {
    dc.setPen(grid->GetItemSysColor(sys_color::kBtnText));
    dc.drawText(textRect,
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | (text.contains('\t') ? Qt::TextExpandTabs : 0),
                text);
  }
  return true;
}

bool CExtGridCellComboBox::OnListMeasureItem(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info, int index,
                                             QSize& size) {
  if (!(info.listStyle & CExtPopupListBoxMenuWnd::kHasStrings)) return false;
  // The fallback size for a row outside the list.
  size = QSize(12, 12);
  if (index < 0 || index >= list.GetCount()) return true;
  const QRect text = stat_MeasureTextRect(g_PaintManager()->GetDefaultFont(), list.GetText(index), 0);
  QImage first, third;
  GetItemIcons(index, &first, &third, nullptr);
  const QSize margins = GetListItemMargins(info, index);
  size = QSize(text.width() + std::max(first.width(), third.width()) + 2 * margins.width(),
               std::max({first.height(), third.height(), text.height()}) + 2 * margins.height());
  return true;
}

// Signed values are written as their 32-bit pattern: -1 goes out as 0xFFFFFFFF and `Load` turns it
// back into -1. An item's `data` must fit in 32 signed bits to come back unchanged.
bool CExtGridCellComboBox::Store(ArchiveWriter& archive) const {
  if (!CExtGridCellString::Store(archive)) return false;
  archive.u32(static_cast<std::uint32_t>(items_.size()));
  for (const ITEM_INFO& item : items_) {
    archive.wideString(item.text);
    archive.u32(static_cast<std::uint32_t>(item.data));
    archive.u32(static_cast<std::uint32_t>(item.image1));
    archive.u32(static_cast<std::uint32_t>(item.image2));
    archive.u32(static_cast<std::uint32_t>(item.image3));
    archive.u32(static_cast<std::uint32_t>(item.indent));
  }
  archive.u32(static_cast<std::uint32_t>(current_));
  archive.u32(cycling_ ? 1 : 0);
  archive.u32(images_ ? 1 : 0);
  if (images_) images_->Store(archive);
  return true;
}

// Items and images are read into locals and taken over only once everything has been read. After a
// failure the list is therefore empty rather than half filled, though the base class part has
// already been replaced.
bool CExtGridCellComboBox::Load(ArchiveReader& archive) {
  if (!CExtGridCellString::Load(archive)) return false;
  ResetContent();
  // The other 20 bytes of an item are its five 4-byte numbers, so 42 remaining bytes allow 2 items
  // at most.
  const std::uint32_t count = archive.u32();
  // Each item takes at least 21 bytes (an empty text in its one-byte form): a count beyond the data reserves nothing.
  if (!archive.ok() || count > static_cast<std::uint64_t>(archive.remaining()) / 21) return false;
  QVector<ITEM_INFO> items;
  for (std::uint32_t i = 0; i < count; ++i) {
    ITEM_INFO item;
    item.text = archive.wideString();
    item.data = static_cast<std::int32_t>(archive.u32());
    item.image1 = static_cast<std::int32_t>(archive.u32());
    item.image2 = static_cast<std::int32_t>(archive.u32());
    item.image3 = static_cast<std::int32_t>(archive.u32());
    item.indent = static_cast<std::int32_t>(archive.u32());
    if (!archive.ok()) return false;
    items.append(item);
  }
  const auto current = static_cast<std::int32_t>(archive.u32());
  const std::uint32_t cycling = archive.u32();
  const std::uint32_t hasImages = archive.u32();
  if (!archive.ok()) return false;
  std::unique_ptr<CExtGridImageList> images;
  if (hasImages) {
    images = std::make_unique<CExtGridImageList>();
    if (!images->Load(archive)) return false;
  }
  // The items have to be in place before the selection is set, because `SetCurSel` checks the
  // index against them.
  items_ = items;
  images_ = std::move(images);
  // A stored index outside the list selects nothing and leaves the stored text.
  SetCurSel(current, true);
  cycling_ = cycling == 1;
  return true;
}

// Bool.

CExtGridCellBool::CExtGridCellBool(CExtGridDataProvider* provider) : CExtGridCell(provider) { ModifyStyle(kDropDown); }

// The value lives in the `kChecked` style bit, not in a field of its own, so changing that style
// changes the value. Returns the previous value.
bool CExtGridCellBool::SetValue(bool value) {
  const bool old = GetValue();
  ModifyStyle(value ? std::uint32_t(kChecked) : 0u, value ? 0u : std::uint32_t(kChecked));
  return old;
}

// Returns the caption that was replaced.
QString CExtGridCellBool::SetValueText(bool value, const QString& text) {
  return std::exchange(value ? true_ : false_, text);
}

void CExtGridCellBool::Assign(const CExtGridCell& other) {
  CExtGridCell::Assign(other);
  if (other.GetRuntimeClass()->IsDerivedFrom(&classInfo())) {
    const auto& b = static_cast<const CExtGridCellBool&>(other);
    true_ = b.true_;
    false_ = b.false_;
  } else {
    // A source of another kind has no captions to give, so the defaults replace whatever this cell
    // had.
    true_ = QStringLiteral("True");
    false_ = QStringLiteral("False");
  }
}

// False sorts before true, and the styles decide only between equal values. The captions play no
// part.
int CExtGridCellBool::Compare(const CExtGridCell& other, std::uint32_t styleMask, std::uint32_t styleExMask) const {
  if (!other.GetRuntimeClass()->IsDerivedFrom(&classInfo()))
    return CExtGridCell::Compare(other, styleMask, styleExMask);
  const bool a = GetValue(), b = static_cast<const CExtGridCellBool&>(other).GetValue();
  if (a != b) return a ? 1 : -1;
  return CompareStyles(other, styleMask, styleExMask);
}

void CExtGridCellBool::GetVariant(CExtVariant& value) const { value = CExtVariant::fromBool(GetValue()); }

// Checks without changing the value: only the two captions are accepted, in any case. A null text
// is refused up front, as Qt would otherwise compare it equal to an empty caption.
HResult CExtGridCellBool::ParseText(const QString& text) const {
  if (text.isNull()) return hr::kInvalidArg;
  return text.compare(true_, Qt::CaseInsensitive) == 0 || text.compare(false_, Qt::CaseInsensitive) == 0
             ? hr::kOk
             : hr::kInvalidArg;
}

// With two states, stepping either way is the same toggle.
bool CExtGridCellBool::StepUp() {
  SetValue(!GetValue());
  return true;
}
bool CExtGridCellBool::StepDown() {
  SetValue(!GetValue());
  return true;
}

void CExtGridCellBool::GetEditOptions(CExtGridWnd* grid, bool& readOnly, bool& password, QColor& background,
                                      QColor& textColor) const {
  // The base class fills the outputs first, and the lines below then override two of them. The
  // editor is read-only because its text may only ever be one of the two captions.
  CExtGridCell::GetEditOptions(grid, readOnly, password, background, textColor);
  readOnly = true;
  background = grid->GetItemSysColor(sys_color::kWindow);
}

QWidget* CExtGridCellBool::StartEdit(const CellEditArgs& where, int lastColumn, int lastRow) {
  // A bare check box, with no drop-down and no captions, has nothing to show in an editor, so none
  // is made.
  if ((GetStyle() & kCheckBox) && !(GetStyle() & kDropDown) && true_.isEmpty() && false_.isEmpty()) return nullptr;
  return CExtGridCell::StartEdit(where, lastColumn, lastRow);
}

bool CExtGridCellBool::OnEditPreTranslate(QEvent* event, QWidget* editor, const CellEditArgs& where) {
  // A locked cell never changes: the keys that would change it do nothing.
  const bool locked = GetStyle() & kLocked;
  auto* edit = dynamic_cast<CExtGridInplaceEdit*>(editor);
  auto show = [&](bool value) {
    if (!edit) return;
    edit->setText(GetValueText(value));
    edit->selectAll();
  };
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (!locked) {
      SetValue(!GetValue());
      show(GetValue());
      if (edit) edit->Finish(true);
    }
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    switch (key) {
      // Escape finishes with saving just as Enter does: the arrow keys have already changed the
      // cell itself, so no earlier value is held to return to.
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Escape:
        if (edit) edit->Finish(true);
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down: {
        // Up means true and Down means false, matching the order of the rows in the list, so a
        // repeated key does not toggle back. The key is consumed even when nothing changes.
        const bool value = key == Qt::Key_Up;
        if (!locked && GetValue() != value) {
          SetValue(value);
          show(value);
        }
        return true;
      }
      case Qt::Key_F4:
        pressDropDown(*this, editor, where);
        return true;
      default:
        break;
    }
  }
  return CExtGridCell::OnEditPreTranslate(event, editor, where);
}

QSize CExtGridCellBool::GetDropDownListSize(DropDownTrackInfo& info, CExtPopupListBoxMenuWnd&) const {
  const QFont font = g_PaintManager()->GetDefaultFont();
  const QRect t = stat_MeasureTextRect(font, true_, 0), f = stat_MeasureTextRect(font, false_, 0);
  const QSize mt = GetListItemMargins(info, 0), mf = GetListItemMargins(info, 1);
  // With text widths of 30 and 34 and a side margin of 2, the wider row takes 38 and the list
  // becomes 68 wide.
  const int width = std::max(t.width() + 2 * mt.width(), f.width() + 2 * mf.width()) + 30;
  return {width, t.height() + f.height() + 2 * mt.height() + 2 * mf.height()};
}

bool CExtGridCellBool::OnListInit(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info) {
  // The row data carries the value, 1 or 0, and `OnListSelEndOK` reads that data rather than the
  // row number.
  list.AddString(true_, 1);
  list.AddString(false_, 0);
  list.SetCurSel(GetValue() ? 0 : 1);
  info.initial = list.GetCurSel();
  return true;
}

bool CExtGridCellBool::OnListSelEndOK(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info) {
  info.result |= DropDownTrackInfo::kChosen;
  info.chosen = list.GetCurSel();
  if (!(info.listStyle & CExtPopupListBoxMenuWnd::kHasStrings) || info.chosen < 0 || info.chosen >= list.GetCount())
    return false;
  // A locked cell still reports the choice through `info` but keeps its value.
  if (GetStyle() & kLocked) return false;
  SetValue(list.GetItemData(info.chosen) != 0);
  ListChoiceDone(info, &list);
  return false;
}

bool CExtGridCellBool::Store(ArchiveWriter& archive) const {
  if (!CExtGridCell::Store(archive)) return false;
  archive.wideString(true_);
  archive.wideString(false_);
  return true;
}

bool CExtGridCellBool::Load(ArchiveReader& archive) {
  if (!CExtGridCell::Load(archive)) return false;
  // The true caption is read first, as it was written. Both go into locals so that a failed read
  // leaves the present captions alone.
  const QString t = archive.wideString(), f = archive.wideString();
  if (!archive.ok()) return false;
  true_ = t;
  false_ = f;
  return true;
}

// Colour.

CExtGridCellColor::CExtGridCellColor(CExtGridDataProvider* provider, QRgb colour, int width, int height, bool random,
                                     bool custom)
    : CExtGridCell(provider), swatch_(width, height) {
  // The record holds blue in the lowest byte, then green, then red, with flags in the top byte.
  // Red 255, green 128, blue 0 gives 0x00FF8000. Alpha is not kept.
  record_ = static_cast<std::uint32_t>(qBlue(colour)) | static_cast<std::uint32_t>(qGreen(colour)) << 8 |
            static_cast<std::uint32_t>(qRed(colour)) << 16;
  options_ = static_cast<std::uint8_t>((random ? kRandomItem : 0) | (custom ? kCustomItem : 0));
}

void CExtGridCellColor::SetColor(QColor colour) {
  // The top byte becomes zero, so a cell that showed a system colour now holds a fixed one.
  record_ = static_cast<std::uint32_t>(colour.blue()) | static_cast<std::uint32_t>(colour.green()) << 8 |
            static_cast<std::uint32_t>(colour.red()) << 16;
}

void CExtGridCellColor::SetSystemColor(int index) {
  // The number is read as a colour reference: red + green·256 + blue·65536, stored blue first.
  const auto ref = static_cast<std::uint32_t>(index);
  // Index 5 sits in the red byte and gives 0x01050000, where the top byte marks a system colour.
  // Only the low 24 bits of the index are kept.
  record_ = ((ref >> 16) & 0xFF) | (((ref >> 8) & 0xFF) << 8) | ((ref & 0xFF) << 16) | 0x01000000u;
}

// Undoes the byte swap of `SetSystemColor`: 0x01050000 gives 5 again. The result means something
// only while the record is marked as a system colour.
int CExtGridCellColor::systemColorIndex() const {
  const std::uint32_t blue = record_ & 0xFF, green = (record_ >> 8) & 0xFF, red = (record_ >> 16) & 0xFF;
  return static_cast<int>(red | green << 8 | blue << 16);
}

QColor CExtGridCellColor::GetColor(const CExtGridWnd* grid) const {
  // A system colour is looked up on each call, through the grid if there is one, so it follows the
  // colours in force at the time. A null grid is allowed.
  if (IsSystemColor()) return grid ? grid->GetItemSysColor(systemColorIndex()) : systemColor(systemColorIndex());
  return QColor(static_cast<int>((record_ >> 16) & 0xFF), static_cast<int>((record_ >> 8) & 0xFF),
                static_cast<int>(record_ & 0xFF));
}

QColor CExtGridCellColor::RandomColor() {
  // Each channel falls between 32 and 243, which keeps the result away from pure black and pure
  // white.
  const int red = 32 + std::rand() % 212;
  const int green = 32 + std::rand() % 212;
  const int blue = 32 + std::rand() % 212;
  return QColor(red, green, blue);
}

void CExtGridCellColor::Assign(const CExtGridCell& other) {
  CExtGridCell::Assign(other);
  if (other.GetRuntimeClass()->IsDerivedFrom(&classInfo())) {
    const auto& c = static_cast<const CExtGridCellColor&>(other);
    record_ = c.record_;
    swatch_ = c.swatch_;
    options_ = c.options_;
  } else {
    // A source of another kind gives the defaults: black, a 20x13 swatch and only the custom
    // colour button.
    record_ = 0;
    swatch_ = QSize(20, 13);
    options_ = kCustomItem;
  }
}

int CExtGridCellColor::Compare(const CExtGridCell& other, std::uint32_t styleMask, std::uint32_t styleExMask) const {
  if (!other.GetRuntimeClass()->IsDerivedFrom(&classInfo()))
    return CExtGridCell::Compare(other, styleMask, styleExMask);
  // Comparing the records as plain numbers would give another order: pure blue (0x000000FF) sorts
  // after pure red (0x00FF0000) here, because the blue byte is looked at first.
  const std::uint32_t a = record_, b = static_cast<const CExtGridCellColor&>(other).record_;
  // Byte by byte in the record's order: blue, green, red, flags.
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    if (x != y) return x < y ? -1 : 1;
  }
  return CompareStyles(other, styleMask, styleExMask);
}

QMargins CExtGridCellColor::GetContentMargins(const CellPaintArgs&) const {
  // The left gap belongs to the swatch and goes away when the swatch has no width.
  return QMargins(swatch_.width() > 0 ? 6 : 0, 0, 0, 0);
}

void CExtGridCellColor::PaintIcon(const CExtCmdIcon*, const QRect& rect, const CellPaintArgs& args) {
  if (!args.dc || rect.isEmpty()) return;
  QPainter& dc = *args.dc;
  // A hidden value is painted as a question mark, so that the swatch does not give the colour
  // away.
  if (GetStyleEx() & kHiddenValue) {
    const QColor colours[2] = {QColor(), QColor(Qt::black)};
    g_PaintManager()->DrawGlyphCentered(dc, rect, glyphAt(glyph_position::kQuestion), GlyphColors(colours, 2));
  } else {
    dc.fillRect(rect, GetColor(args.grid));
  }
  dc.save();
  dc.setPen(Qt::black);
  dc.setBrush(Qt::NoBrush);
  // Qt draws an outline one pixel wider and higher than its rectangle with this pen, so the
  // rectangle shrinks by one to stay within the swatch: 19x12 covers 20x13.
  dc.drawRect(rect.adjusted(0, 0, -1, -1));
  dc.restore();
}

// Turns the popup's answer into a colour, then repaints and reports the input as complete. A
// cancelled popup or dialog returns early, with no change and no report.
void CExtGridCellColor::ApplyPopupAnswer(CExtGridWnd* grid, long long answer, const QRect& button,
                                         const CellEditArgs& where) {
  if (answer == CExtPopupColorMenuWnd::kCancelled) return;
  if (answer == CExtPopupColorMenuWnd::kCustomColor) {
    // The dialog starts from the cell's colour.
    QColorDialog dialog(GetColor(grid), grid);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // The dialog runs its own event loop, in which the grid may be destroyed. The pointer then
    // turns null, and the method returns without touching the cell or the grid.
    QPointer<CExtGridWnd> alive(grid);
    if (dialog.exec() != QDialog::Accepted || !alive) return;
    SetColor(dialog.selectedColor());
  } else if (answer == -100) {
    SetColor(RandomColor());
  } else {
    SetColor(fromColorRef(static_cast<ColorRef>(answer)));
  }
  grid->update(button);
  grid->OnCellInputComplete(*this, where.column, where.row, where.columnKind, where.rowKind, nullptr);
}

void CExtGridCellColor::OnButtonPressed(CExtGridWnd* grid, int kind, const QRect& button, const CellEditArgs& where) {
  if (kind != kButtonDropDown) {
    CExtGridCell::OnButtonPressed(grid, kind, button, where);
    return;
  }
  grid->update(button);
  auto* popup = new CExtPopupColorMenuWnd;
  popup->m_bEnableBtnColorDefault = (options_ & kRandomItem) != 0;
  if (options_ & kRandomItem) popup->m_sBtnTextColorDefault = QStringLiteral("Random Color");
  popup->m_bEnableBtnColorCustom = (options_ & kCustomItem) != 0;
  popup->m_clrDefault = -100;
  popup->m_clrInitial = GetColor(grid);
  // Starting from "cancelled" means that a popup closed without a choice changes nothing. The
  // popup writes through a pointer to this local, so it must have finished with it before the
  // method returns.
  std::int64_t answer = CExtPopupColorMenuWnd::kCancelled;
  popup->m_pClrValueFinal = &answer;
  // The popup is deleted here only when it could not be created or tracked; after successful
  // tracking this method no longer frees it.
  if (!popup->CreatePopupMenu(grid)) {
    delete popup;
    return;
  }
  QPointer<CExtGridWnd> alive(grid);
  const QRect screenCell(grid->mapToGlobal(where.cell.topLeft()), where.cell.size());
  if (!popup->TrackPopupMenu(0x84, screenCell.center(), screenCell)) {
    delete popup;
    return;
  }
  // Tracking may outlive the grid, so this test has to come before the answer is applied.
  if (!alive) return;
  ApplyPopupAnswer(grid, answer, button, where);
}

bool CExtGridCellColor::Store(ArchiveWriter& archive) const {
  if (!CExtGridCell::Store(archive)) return false;
  // The whole record is written, flag byte included, so a system colour stays a reference to its
  // index instead of being frozen to the current shade.
  archive.u32(record_);
  archive.u32(static_cast<std::uint32_t>(swatch_.width()));
  archive.u32(static_cast<std::uint32_t>(swatch_.height()));
  archive.u8(options_);
  return true;
}

bool CExtGridCellColor::Load(ArchiveReader& archive) {
  if (!CExtGridCell::Load(archive)) return false;
  const std::uint32_t record = archive.u32();
  const auto width = static_cast<int>(archive.u32()), height = static_cast<int>(archive.u32());
  const std::uint8_t options = archive.u8();
  if (!archive.ok()) return false;
  record_ = record;
  swatch_ = QSize(width, height);
  // Only the two lowest option bits are accepted from the data; the rest are dropped.
  options_ = options & 0x3;
  return true;
}

}  // namespace velto::toolkit
