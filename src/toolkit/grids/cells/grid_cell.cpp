/*
 * Gives grid cells their base behaviour: storing, copying, comparing, placement in an allocator,
 * hit testing, input and in-place editing. A mouse point first goes through AdjustHitTest, which
 * records the part it falls on, and OnMouseClick and the button methods then act on that record.
 * State sits in two style words, an icon index and a user value, mostly reached through virtual
 * accessors so that derived cells can keep it elsewhere. Changes made by the user end in a report
 * to the grid, through OnCellInputComplete for checks and steps and OnCellEditComplete for the
 * editor.
 */
#include "toolkit/grids/cells/grid_cell.h"

#include <QApplication>
#include <QKeyEvent>

#include "toolkit/core/command/cmd_icon.h"
#include "toolkit/grids/cells/inplace_edit.h"
#include "toolkit/grids/data/grid_data_provider.h"
#include "toolkit/grids/grid/grid_wnd.h"

namespace velto::toolkit {

// Walks the base chain, starting with this class, so a class counts as derived from itself.
// Records are compared by address, not by name, and a null argument gives false.
bool CExtRuntimeClass::IsDerivedFrom(const CExtRuntimeClass* other) const {
  for (const CExtRuntimeClass* c = this; c; c = c->base)
    if (c == other) return true;
  return false;
}

const CExtRuntimeClass& CExtGridCell::classInfo() {
  // The function-local static gives the class one record whose address serves as its identity. Its
  // null base ends the walk in IsDerivedFrom.
  static const CExtRuntimeClass info{
      "CExtGridCell", sizeof(CExtGridCell),
      [](CExtGridDataProvider* p) -> CExtGridCell* { return new (std::nothrow) CExtGridCell(p); },
      [](void* m, CExtGridDataProvider* p) -> CExtGridCell* { return new (m) CExtGridCell(p); }, nullptr};
  return info;
}

bool CExtGridCell::Store(ArchiveWriter& archive) const {
  archive.u32(style_);
  archive.u32(styleEx_);
  // The default index -1 is written as 0xFFFFFFFF; the signed cast in Load turns it back into -1.
  archive.u32(static_cast<std::uint32_t>(iconIndex_));
  archive.u32(static_cast<std::uint32_t>(lParam_));
  return true;
}

// Reads the four values in the order Store wrote them. They go into locals first, so a short
// archive leaves the cell as it was.
bool CExtGridCell::Load(ArchiveReader& archive) {
  const std::uint32_t style = archive.u32();
  const std::uint32_t styleEx = archive.u32();
  const auto icon = static_cast<std::int32_t>(archive.u32());
  const auto lParam = static_cast<std::int32_t>(archive.u32());
  if (!archive.ok()) return false;
  style_ = style;
  styleEx_ = styleEx;
  iconIndex_ = icon;
  lParam_ = lParam;
  return true;
}

std::intptr_t CExtGridCell::SetLParam(std::intptr_t value) { return std::exchange(lParam_, value); }

std::uint32_t CExtGridCell::ModifyStyle(std::uint32_t add, std::uint32_t remove) {
  const std::uint32_t old = style_;
  // Removal comes before addition, so a bit named in both ends up set. With style 0x40000002, add
  // 0x1 and remove 0x3, the result is 0x40000001, which swaps the horizontal alignment in one
  // call.
  style_ = add | (style_ & ~remove);
  return old;
}

std::uint32_t CExtGridCell::ModifyStyleEx(std::uint32_t add, std::uint32_t remove) {
  const std::uint32_t old = styleEx_;
  styleEx_ = add | (styleEx_ & ~remove);
  return old;
}

// Returns the previous provider. The cell holds a plain pointer and does not delete it.
CExtGridDataProvider* CExtGridCell::SetDataProvider(CExtGridDataProvider* provider) {
  return std::exchange(provider_, provider);
}

// Also detaches the cell from its provider, so GetIcon returns null until a provider is set again.
void CExtGridCell::Reset() {
  provider_ = nullptr;
  style_ = kDefaultBit;
  styleEx_ = 0;
  iconIndex_ = -1;
  lParam_ = 0;
}

// Copies through the other cell's virtual getters, not its fields, so a source that computes its
// style is copied correctly. The provider is left alone, as the copy may belong to another one.
void CExtGridCell::Assign(const CExtGridCell& other) {
  style_ = other.GetStyle();
  styleEx_ = other.GetStyleEx();
  iconIndex_ = other.GetIconIndex();
  lParam_ = other.GetLParam();
}

// Orders by text, then by style. The buffers are used only when both cells have one; otherwise the
// values are compared as variants.
int CExtGridCell::Compare(const CExtGridCell& other, std::uint32_t styleMask, std::uint32_t styleExMask) const {
  const char16_t* mine = GetTextBuffer();
  const char16_t* theirs = other.GetTextBuffer();
  if (mine && theirs) {
    // Testing one terminator is enough, because a shorter other text differs there and stops the
    // loop. For "ab" against "abc" it stops at 0 against 'c' and the result is -1.
    while (*mine && *mine == *theirs) {
      ++mine;
      ++theirs;
    }
    if (*mine != *theirs) return *mine < *theirs ? -1 : 1;
  } else {
    CExtVariant a, b;
    GetVariant(a);
    other.GetVariant(b);
    if (const int c = CompareVariantValues(a, b); c != 0) return c;
  }
  return CompareStyles(other, styleMask, styleExMask);
}

int CExtGridCell::CompareStyles(const CExtGridCell& other, std::uint32_t styleMask, std::uint32_t styleExMask) const {
  if (styleMask == 0) return 0;
  // The masked words compare as unsigned numbers, so the highest differing bit decides. With a
  // mask of kChecked, an unchecked cell (0) comes before a checked one (0x80000).
  const std::uint32_t a = GetStyle() & styleMask, b = other.GetStyle() & styleMask;
  if (a != b) return a < b ? -1 : 1;
  const std::uint32_t x = GetStyleEx() & styleExMask, y = other.GetStyleEx() & styleExMask;
  if (x != y) return x < y ? -1 : 1;
  return 0;
}

// The base cell keeps no text, so an edit saved by OnEditComplete changes nothing unless a derived
// cell overrides this.
void CExtGridCell::SetText(const QString&, bool) {}

// Builds the value from the virtual GetText, so a cell that overrides only its text gets a
// matching variant. Empty text leaves the variant cleared.
void CExtGridCell::GetVariant(CExtVariant& value) const {
  value.Clear();
  QString text;
  GetText(text);
  if (!text.isEmpty()) value = CExtVariant::fromText(text);
}

CExtGridCell* CExtGridCell::Clone(CExtAlloc* allocator) const { return CloneAs(classInfo(), allocator); }

// Makes an empty cell of the given kind, then fills it by that kind's own virtual Assign. Running
// out of memory or a throw from Assign yields null, so callers must check the result.
CExtGridCell* CExtGridCell::CloneAs(const CExtRuntimeClass& kind, CExtAlloc* allocator) const {
  CExtGridCell* copy = nullptr;
  if (allocator) {
    void* memory = AllocCellMemory(kind.size, allocator, false);
    if (!memory) return nullptr;
    try {
      copy = kind.construct(memory, provider_);
    } catch (...) {
      // Construction failed, so there is no object to destroy and only the raw block goes back.
      FreeCellMemory(memory, allocator, false);
      return nullptr;
    }
  } else {
    copy = kind.create(nullptr);
    if (!copy) return nullptr;
  }
  try {
    copy->Assign(*this);
  } catch (...) {
    // Here the copy is fully constructed, so its destructor must run before its memory is
    // released.
    DestroyCellInAllocator(copy, allocator, false);
    return nullptr;
  }
  return copy;
}

// Without an allocator, or for size 0, there is no memory: the result is null, or bad_alloc when
// the caller asked for a throw.
void* CExtGridCell::AllocCellMemory(std::size_t size, CExtAlloc* allocator, bool throwOnFailure) {
  void* memory = allocator && size ? allocator->Alloc(size) : nullptr;
  if (!memory && throwOnFailure) throw std::bad_alloc();
  return memory;
}

void CExtGridCell::FreeCellMemory(void* memory, CExtAlloc* allocator, bool throwOnFailure) {
  // The block is released only if this allocator confirms that it handed it out. Anything else, a
  // null block included, counts as a failure and throws when asked to.
  if (memory && allocator && allocator->DidAlloc(memory) == 1) {
    allocator->Free(memory);
    return;
  }
  if (throwOnFailure) throw std::bad_alloc();
}

// The allocator must be the one the cell was made with, and null means the cell came from the
// heap. Mixing the two would release memory through the wrong owner.
void CExtGridCell::DestroyCellInAllocator(CExtGridCell* cell, CExtAlloc* allocator, bool throwOnFailure) {
  if (!cell) return;
  if (!allocator) {
    delete cell;
    return;
  }
  // The virtual destructor ends the whole derived cell without freeing its block. The same address
  // then goes to the allocator, so the cell base has to sit at the start of the block.
  cell->~CExtGridCell();
  FreeCellMemory(cell, allocator, throwOnFailure);
}

// The new cell has no provider, so the caller sets one. An exception from the constructor is
// swallowed and shows up as null or bad_alloc.
CExtGridCell* CExtGridCell::CreateCellInAllocator(const CExtRuntimeClass& kind, CExtAlloc* allocator,
                                                  bool throwOnFailure) {
  // A fresh cell of the kind made in place is what a copy of a fresh temporary would be, without the temporary.
  CExtGridCell* cell = nullptr;
  if (void* memory = AllocCellMemory(kind.size, allocator, false)) {
    try {
      cell = kind.construct(memory, nullptr);
    } catch (...) {
      FreeCellMemory(memory, allocator, false);
    }
  }
  if (!cell && throwOnFailure) throw std::bad_alloc();
  return cell;
}

int CExtGridCell::SetIconIndex(int index) { return std::exchange(iconIndex_, index); }

const CExtCmdIcon* CExtGridCell::GetIcon() const {
  // The index is checked on each call because the provider's icon count can change after the index
  // was set.
  if (!provider_ || iconIndex_ < 0 || iconIndex_ >= provider_->GetIconCount()) return nullptr;
  return provider_->GetIcon(iconIndex_);
}

QSize CExtGridCell::GetIconSize() const {
  const CExtCmdIcon* icon = GetIcon();
  return icon && !icon->IsEmpty() ? icon->GetSize() : QSize(0, 0);
}

// Hit testing, clicks and keys.

CellPaintArgs CExtGridCell::ArgsFromHit(CExtGridWnd* grid, const GridHitInfo& hit) {
  CellPaintArgs args;
  args.grid = grid;
  args.visibleColumn = hit.visibleColumn;
  args.visibleRow = hit.visibleRow;
  args.column = hit.column;
  args.row = hit.row;
  args.columnKind = hit.ColumnKind();
  args.rowKind = hit.RowKind();
  args.outer = hit.outerRect;
  args.cell = hit.cellRect;
  args.area = GridHitInfo::AreaCode(args.columnKind, args.rowKind);
  if (grid) {
    // The state the painting would give: focus, selection and hover of the cell's column and row.
    const QPoint focus = grid->GetFocusedCell();
    if (args.columnKind == 0 && args.column == focus.x()) args.state |= CExtGridBaseWnd::kStateFocusColumn;
    if (args.rowKind == 0 && args.row == focus.y()) args.state |= CExtGridBaseWnd::kStateFocusRow;
    // Header cells take part too: a row header gets the focus state of the focused row, and a
    // column header that of the focused column.
    if (args.columnKind != 0 && args.row == focus.y()) args.state |= CExtGridBaseWnd::kStateFocusRow;
    if (args.rowKind != 0 && args.column == focus.x()) args.state |= CExtGridBaseWnd::kStateFocusColumn;
    const GridHitInfo& hover = grid->hoverInfo();
    // The kinds must match as well as the numbers, since column 0 of a header band and column 0 of
    // the data area share an index.
    if (hover.column == hit.column && hover.ColumnKind() == args.columnKind)
      args.state |= CExtGridBaseWnd::kStateHoverColumn;
    if (hover.row == hit.row && hover.RowKind() == args.rowKind) args.state |= CExtGridBaseWnd::kStateHoverRow;
    if (grid->hasFocus()) args.state |= CExtGridBaseWnd::kStateFocused;
  }
  return args;
}

// Runs the layout for the hit cell and records which part holds the point, with its rectangle and
// button kind, for OnMouseClick to use.
void CExtGridCell::AdjustHitTest(CExtGridWnd* grid, GridHitInfo& hit, bool) {
  if (!hit.HasLooseRect()) return;
  const CellPaintArgs args = ArgsFromHit(grid, hit);
  CellLayout layout;
  CalcLayout(GetStyle(), GetStyleEx(), hit.cellRect, layout, QuerySizes(args), args);
  // Part bits and button of an earlier pass are cleared first, or a reused record could name two
  // parts at once.
  hit.flags &= ~unsigned(kPartMask);
  hit.extra = kButtonNone;
  const QPoint p = hit.point;
  auto take = [&](const QRect& r, unsigned part, int button = kButtonNone) {
    if (r.isEmpty() || !r.contains(p)) return false;
    hit.flags |= part;
    hit.extraRect = r;
    hit.extra = button;
    return true;
  };
  // The first match wins through the short-circuit, so buttons go before the check box, icon and
  // text. The whole cell comes last and catches points that no part claims.
  take(layout.ellipsis, kPartButton, kButtonEllipsis) || take(layout.dropDown, kPartButton, kButtonDropDown) ||
      take(layout.up, kPartButton, kButtonUp) || take(layout.down, kPartButton, kButtonDown) ||
      take(layout.sortArrow, kPartSortArrow) || take(layout.check, kPartCheck) || take(layout.icon, kPartIcon) ||
      take(layout.focusArrow, kPartFocusArrow) || take(layout.text, kPartText) || take(hit.cellRect, kPartElsewhere);
}

void CExtGridCell::OnHoverChange(CExtGridWnd*, const GridHitInfo&, bool, bool) {}
bool CExtGridCell::OnSetCursor(CExtGridWnd*, const GridHitInfo&) { return false; }

// Returns true when the click is consumed. Buttons and check boxes react only without Shift and
// Ctrl; a header press goes on to sorting or dragging, where Shift asks to merge with the present
// order.
bool CExtGridCell::OnMouseClick(CExtGridWnd* grid, const GridHitInfo& hit, int button, int event, unsigned keyFlags) {
  if ((GetStyle() & kLocked) || button != 1 || event != 1) return false;
  const bool shift = keyFlags & CExtGridBaseWnd::kKeyShift, ctrl = keyFlags & CExtGridBaseWnd::kKeyControl;
  if (!shift && !ctrl) {
    if (hit.flags & kPartButton) return grid->TrackCellButton(this, hit);
    if (hit.flags & kPartCheck) {
      SetCheck(!(GetStyle() & kChecked), grid, hit.cellRect, hit.outerRect);
      grid->OnCellInputComplete(*this, hit.column, hit.row, hit.ColumnKind(), hit.RowKind(), nullptr);
      return true;
    }
  }
  if (ctrl) return false;
  if (!(hit.flags & GridHitInfo::kOuter) || (hit.flags & GridHitInfo::kEdges) || !GetDataProvider()) return false;
  const int columnKind = hit.ColumnKind(), rowKind = hit.RowKind();
  const std::uint32_t gs = grid->GetGridStyle(), gx = grid->GetGridStyleEx();
  const bool rowHeader = columnKind != 0 && rowKind == 0;
  const bool columnHeader = rowKind != 0 && columnKind == 0;
  // Dragging needs the grid's permission for this very direction: kDragRows for a row header,
  // kDragColumns for a column header. The cell can still veto it with kNoDrag.
  const bool dragAllowed =
      (gx & (CExtGridWnd::kDragColumns | CExtGridWnd::kDragRows)) && !(GetStyleEx() & kNoDrag) &&
      ((rowHeader && (gx & CExtGridWnd::kDragRows)) || (columnHeader && (gx & CExtGridWnd::kDragColumns)));
  bool sort = false, columns = false, merge = false;
  if (!(GetStyleEx() & kNoSort)) {
    if (columnHeader) {
      // The header's side must have its own sort flag. A press on column 3 with rowKind -1 and
      // kSortTop set puts index 3 into the order, while kSortBottom alone would not.
      sort = (rowKind < 0 && (gs & CExtGridWnd::kSortTop)) || (rowKind > 0 && (gs & CExtGridWnd::kSortBottom));
      merge = shift && (gs & CExtGridWnd::kSortMergeColumns);
    } else if (rowHeader) {
      sort = (columnKind < 0 && (gs & CExtGridWnd::kSortLeft)) || (columnKind > 0 && (gs & CExtGridWnd::kSortRight));
      columns = true;
      merge = shift && (gs & CExtGridWnd::kSortMergeRows);
    }
  }
  if (!sort && !dragAllowed) return false;
  CExtGridDataSortOrder order;
  if (sort) order.append(columns ? hit.row : hit.column, true);
  // A header that can only be dragged is tracked with a null order, so the press carries no sort
  // request.
  grid->TrackOuterCellPress(this, hit, 1, keyFlags, dragAllowed, sort ? &order : nullptr, merge, columns);
  return true;
}

void CExtGridCell::SetCheck(bool on, CExtGridWnd* grid, const QRect& rect, const QRect&) {
  if (GetStyle() & kLocked) return;
  // An unchanged state returns early and causes no repaint.
  if (((GetStyle() & kChecked) != 0) == on) return;
  ModifyStyle(on ? std::uint32_t(kChecked) : 0u, on ? 0u : std::uint32_t(kChecked));
  if (grid) grid->update(rect);
}

bool CExtGridCell::OnKey(CExtGridWnd* grid, bool down, int key, int, unsigned) {
  if (!down || key != Qt::Key_Space) return false;
  // A locked cell takes the key and keeps its state without reporting a change.
  if (GetStyle() & kLocked) return true;
  const QPoint focus = grid->GetFocusedCell();
  QRect outer, cell;
  grid->CalcCellRects(focus.x(), focus.y(), 0, 0, &outer, &cell);
  SetCheck(!(GetStyle() & kChecked), grid, cell, outer);
  grid->OnCellInputComplete(*this, focus.x(), focus.y(), 0, 0, nullptr);
  return true;
}

// The return value tells whether the cell has such a button, and `enabled` whether it reacts. A
// locked cell with kUpDown therefore returns true with `enabled` false.
bool CExtGridCell::GetButtonInfo(int kind, bool& enabled, bool& pressed, bool& hold, int& repeatDelay) const {
  enabled = pressed = hold = false;
  repeatDelay = 0;
  const std::uint32_t style = GetStyle();
  const bool unlocked = !(style & kLocked);
  switch (kind) {
    case kButtonEllipsis:
      if (!(style & kEllipsis)) return false;
      hold = true;
      enabled = unlocked;
      pressed = style & kEllipsisPressed;
      return true;
    case kButtonDropDown:
      if (!(style & kDropDown)) return false;
      enabled = unlocked;
      pressed = style & kDropDownPressed;
      return true;
    case kButtonUp:
    case kButtonDown:
      if (!(style & kUpDown)) return false;
      hold = true;
      repeatDelay = 300;
      enabled = unlocked && (kind == kButtonUp ? CanStepUp() : CanStepDown());
      pressed = style & (kind == kButtonUp ? kUpPressed : kDownPressed);
      return true;
    default:
      return false;
  }
}

bool CExtGridCell::IsButtonEnabled(int kind) const {
  bool enabled = false, pressed = false, hold = false;
  int delay = 0;
  return GetButtonInfo(kind, enabled, pressed, hold, delay) && enabled;
}

// Returns the style as it was before the call. A button the cell does not have is ignored, so no
// stray pressed bit gets set.
std::uint32_t CExtGridCell::SetButtonPressed(int kind, bool pressed) {
  const std::uint32_t style = GetStyle();
  std::uint32_t bit = 0;
  if (kind == kButtonEllipsis && (style & kEllipsis)) bit = kEllipsisPressed;
  if (kind == kButtonDropDown && (style & kDropDown)) bit = kDropDownPressed;
  if (kind == kButtonUp && (style & kUpDown)) bit = kUpPressed;
  if (kind == kButtonDown && (style & kUpDown)) bit = kDownPressed;
  if (!bit) return style;
  return ModifyStyle(pressed ? bit : 0, pressed ? 0 : bit);
}

void CExtGridCell::OnButtonRepeat(CExtGridWnd* grid, int kind, bool inside, int, const QRect&,
                                  const CellEditArgs& where) {
  // A step counts only while the pointer is over the button. Since the enabled test asks CanStepUp
  // or CanStepDown again, repeating ends at the limit of the values.
  if (!inside || (kind != kButtonUp && kind != kButtonDown) || !IsButtonEnabled(kind)) return;
  const bool stepped = kind == kButtonUp ? CanStepUp() && StepUp() : CanStepDown() && StepDown();
  if (!stepped) return;
  grid->OnCellInputComplete(*this, where.column, where.row, where.columnKind, where.rowKind, nullptr);
  grid->update(where.cell);
}

void CExtGridCell::OnButtonPressed(CExtGridWnd* grid, int kind, const QRect& button, const CellEditArgs& where) {
  if (kind == kButtonDropDown) {
    // The list runs outside code that may destroy the grid; the guarded pointer then becomes null
    // and the last repaint is skipped.
    QPointer<CExtGridWnd> alive(grid);
    grid->update(where.cell);
    DropDownTrackInfo info;
    info.cell = this;
    info.grid = grid;
    info.buttonKind = kButtonDropDown;
    info.button = button;
    info.where = where;
    ShowDropDownList(info);
    if (alive) alive->update();
    return;
  }
  if (kind == kButtonUp || kind == kButtonDown) {
    QPointer<CExtGridWnd> alive(grid);
    // The press itself performs the first step, by the same path as the later repeats.
    OnButtonRepeat(grid, kind, true, 0, button, where);
    if (alive) alive->update(button);
  }
}

// In-place editing.

QWidget* CExtGridCell::StartEdit(const CellEditArgs& where, int lastColumn, int lastRow) {
  if (GetStyle() & kNoEdit) return nullptr;
  if (QWidget* editor = where.grid->CreateCellEditor(*this, where, lastColumn, lastRow)) return editor;
  try {
    auto* editor = new CExtGridInplaceEdit(where, this, lastColumn, lastRow);
    if (!editor->CreateEditor()) return nullptr;
    return editor;
  } catch (...) {
    return nullptr;
  }
}

bool CExtGridCell::OnEditWindowProc(QEvent* event, QWidget* editor, const CellEditArgs& where) {
  return where.grid->OnCellEditWindowProc(*this, event, editor, where);
}

// The grid sees the event first and can consume it. Returning true keeps the event from the
// editor.
bool CExtGridCell::OnEditPreTranslate(QEvent* event, QWidget* editor, const CellEditArgs& where) {
  if (where.grid->OnCellEditPreTranslate(*this, event, editor, where)) return true;
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    // Alt never reaches the menu bar while editing.
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) return true;
  }
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
    // Accepting ShortcutOverride tells Qt that the key is taken, so it is not matched against
    // shortcuts.
    event->accept();
    return true;
  }
  return false;
}

bool CExtGridCell::OnEditIdle(QWidget*, CExtGridWnd*, int) { return false; }

bool CExtGridCell::OnEditVerify(QWidget*, const CellEditArgs& where, const QString&, const QString&, QString& text,
                                bool final) {
  // The grid's approval settles the matter. Otherwise text still being typed is let through, and
  // only the final check runs ParseText, so half-entered values do not block typing.
  if (where.grid->VerifyCellEdit(*this, where, text)) return true;
  if (!final) return true;
  return !hr::failed(ParseText(text.isNull() ? QString("") : text));
}

void CExtGridCell::OnEditComplete(QWidget* editor, const CellEditArgs& where, const QString& text, bool save) {
  CExtGridWnd* grid = where.grid;
  // A locked cell never changes, so its editor has nothing to store or report.
  if (GetStyle() & kLocked) save = false;
  if (save) {
    SetText(text);
    CExtGridDataProvider& provider = grid->GetDataProvider();
    // The sorts must follow SetText, since they order the cells by the new value. The focused cell
    // is read only after them because its row or column may have moved.
    provider.Sort(true, grid);
    provider.Sort(false, grid);
    const QPoint focus = grid->GetFocusedCell();
    if (focus.x() >= 0) grid->EnsureColumnVisible(focus.x(), false);
    if (focus.y() >= 0) grid->EnsureRowVisible(focus.y(), false);
  }
  // Reported for abandoned edits as well; `save` tells the grid whether the text was stored.
  grid->OnCellEditComplete(*this, where, text, save);
  (void)editor;
}

void CExtGridCell::GetEditOptions(CExtGridWnd*, bool& readOnly, bool& password, QColor& background,
                                  QColor& textColor) const {
  readOnly = false;
  password = false;
  // A default QColor is invalid, meaning that the cell names no colour of its own.
  background = QColor();
  textColor = QColor();
}

// The base accepts any text that is not null; derived cells override this to refuse values they
// cannot read.
HResult CExtGridCell::ParseText(const QString& text) const { return text.isNull() ? hr::kInvalidArg : hr::kOk; }

}  // namespace velto::toolkit
