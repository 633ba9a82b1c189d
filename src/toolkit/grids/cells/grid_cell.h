#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <new>

#include "toolkit/core/archive/archive.h"
#include "toolkit/grids/alloc/archive_stream.h"
#include "toolkit/grids/alloc/ext_alloc.h"
#include "toolkit/grids/cells/variant.h"
#include "toolkit/grids/grid_base/grid_hit_info.h"

class QEvent;
class QPainter;
class QWidget;

namespace velto::toolkit {

class CExtGridCell;
class CExtGridDataProvider;
class CExtGridWnd;
class CExtCmdIcon;
class CExtContentExpandWnd;
struct ItemContentPaintRequest;
struct DropDownTrackInfo;
class CExtPopupListBoxMenuWnd;

// The run-time record of a cell kind: its name, its size and how to make one on the heap or in given memory.
struct CExtRuntimeClass {
  const char* name;
  std::size_t size;
  CExtGridCell* (*create)(CExtGridDataProvider* provider);
  CExtGridCell* (*construct)(void* memory, CExtGridDataProvider* provider);
  const CExtRuntimeClass* base;
  bool IsDerivedFrom(const CExtRuntimeClass* other) const;
};

// Declares a cell kind's run-time class; VELTO_IMPLEMENT_CELL defines it.
#define VELTO_DECLARE_CELL(Kind)                                                                      \
 public:                                                                                              \
  static const ::velto::toolkit::CExtRuntimeClass& classInfo();                                       \
  const ::velto::toolkit::CExtRuntimeClass* GetRuntimeClass() const override { return &classInfo(); } \
  ::velto::toolkit::CExtGridCell* Clone(::velto::toolkit::CExtAlloc* allocator) const override;

#define VELTO_IMPLEMENT_CELL(Kind, Base)                                                            \
  const ::velto::toolkit::CExtRuntimeClass& Kind::classInfo() {                                     \
    static const ::velto::toolkit::CExtRuntimeClass info{                                           \
        #Kind, sizeof(Kind),                                                                        \
        [](::velto::toolkit::CExtGridDataProvider* p) -> ::velto::toolkit::CExtGridCell* {          \
          return new (std::nothrow) Kind(p);                                                        \
        },                                                                                          \
        [](void* m, ::velto::toolkit::CExtGridDataProvider* p) -> ::velto::toolkit::CExtGridCell* { \
          return new (m) Kind(p);                                                                   \
        },                                                                                          \
        &Base::classInfo()};                                                                        \
    return info;                                                                                    \
  }                                                                                                 \
  ::velto::toolkit::CExtGridCell* Kind::Clone(::velto::toolkit::CExtAlloc* allocator) const {       \
    return CloneAs(classInfo(), allocator);                                                         \
  }

// Text format flags of the cells, by their system numbers.
namespace dt {
inline constexpr unsigned kLeft = 0x0, kCenter = 0x1, kRight = 0x2, kVCenter = 0x4, kBottom = 0x8, kSingleLine = 0x20,
                          kExpandTabs = 0x40, kCalcRect = 0x400, kNoPrefix = 0x800, kEndEllipsis = 0x8000;
// Qt's alignment for a format.
Qt::Alignment alignment(unsigned format);
// Draws one line of text in `rect` as the format places it, with the painter's font, pen and clip, ending it with an
// ellipsis when the format asks and the text is too wide. A plain text that fits is drawn straight at its baseline,
// the same pixels without a layout pass.
void drawSingleLine(QPainter& dc, const QRect& rect, unsigned format, const QString& text);
}  // namespace dt

// The arguments every paint and layout operation of a cell receives.
struct CellPaintArgs {
  CExtGridWnd* grid = nullptr;
  QPainter* dc = nullptr;
  int visibleColumn = 0, visibleRow = 0, column = 0, row = 0, columnKind = 0, rowKind = 0;
  QRect outer, cell, visibleRange;
  unsigned area = 0, state = 0;
};

// Where a cell sits and the rectangles of its in-place editor.
struct CellEditArgs {
  CExtGridWnd* grid = nullptr;
  int visibleColumn = 0, visibleRow = 0, column = 0, row = 0, columnKind = 0, rowKind = 0;
  QRect outer, cell, editor;
};

// The part rectangles of a laid-out cell.
struct CellLayout {
  QRect text, focusArrow, icon, check, sortArrow, up, down, dropDown, ellipsis;
  int glyph = -1;
  QRect work;
};

struct CellPartSizes {
  QSize focusArrow, sortArrow, icon, check;
  int buttons[4] = {0, 0, 0, 0};
};

// The unit of content of a grid: every position of a grid is shown and edited through a cell that its data
// provider keeps. The grid asks the cell, through the virtual operations, for its value, text, size, appearance
// and its reaction to input.
class CExtGridCell {
 public:
  enum Style : std::uint32_t {
    kAlignHorzMask = 0x3,
    kAlignLeft = 0x1,
    kAlignRight = 0x2,
    kAlignCenter = 0x3,
    kEndEllipsis = 0x8,
    kAlignVertMask = 0x30,
    kAlignTop = 0x10,
    kAlignBottom = 0x20,
    kAlignVCenter = 0x30,
    kHeaderNumber = 0x80,
    kIconHorzMask = 0x300,
    kIconRight = 0x200,
    kIconCenter = 0x300,
    kFocusArrowRoom = 0x800,
    kIconVertMask = 0x3000,
    kIconTop = 0x1000,
    kIconBottom = 0x2000,
    kFocusArrow = 0x8000,
    kCheckMask = 0x30000,
    kCheckBox = 0x10000,
    kRadio = 0x20000,
    kCheckTriState = 0x30000,
    kChecked = 0x80000,
    kSortArrow = 0x100000,
    kSortDescending = 0x200000,
    kUpDown = 0x400000,
    kUpPressed = 0x800000,
    kDownPressed = 0x1000000,
    kDropDown = 0x2000000,
    kDropDownPressed = 0x4000000,
    kEllipsis = 0x8000000,
    kEllipsisPressed = 0x10000000,
    kLocked = 0x20000000,
    kDefaultBit = 0x40000000,
    kNoEdit = 0x80000000,
  };
  enum StyleEx : std::uint32_t { kNoSort = 0x1, kNoDrag = 0x2, kFlatEditor = 0x4, kHiddenValue = 0x8 };
  // Parts a hit test finds, in the hit record's flags.
  enum Part : unsigned {
    kPartCheck = 0x400,
    kPartIcon = 0x800,
    kPartButton = 0x1000,
    kPartText = 0x2000,
    kPartElsewhere = 0x4000,
    kPartSortArrow = 0x8000,
    kPartFocusArrow = 0x10000,
    kPartMask = 0x1FC00,
  };
  enum Button { kButtonNone = -1, kButtonEllipsis = 0, kButtonDropDown = 1, kButtonUp = 2, kButtonDown = 3 };

  explicit CExtGridCell(CExtGridDataProvider* provider = nullptr) : provider_(provider) {}
  virtual ~CExtGridCell() = default;
  CExtGridCell(const CExtGridCell&) = delete;
  CExtGridCell& operator=(const CExtGridCell&) = delete;

  static const CExtRuntimeClass& classInfo();
  virtual const CExtRuntimeClass* GetRuntimeClass() const { return &classInfo(); }
  // Storing never writes the provider; a value that cannot be stored fails the store, and a short or damaged
  // load answers false.
  virtual bool Store(ArchiveWriter& archive) const;
  [[nodiscard]] virtual bool Load(ArchiveReader& archive);

  virtual std::intptr_t GetLParam() const { return lParam_; }
  virtual std::intptr_t SetLParam(std::intptr_t value);
  virtual std::uint32_t GetStyle() const { return style_; }
  virtual std::uint32_t ModifyStyle(std::uint32_t add, std::uint32_t remove = 0);
  virtual std::uint32_t GetStyleEx() const { return styleEx_; }
  virtual std::uint32_t ModifyStyleEx(std::uint32_t add, std::uint32_t remove = 0);
  virtual CExtGridDataProvider* GetDataProvider() const { return provider_; }
  virtual CExtGridDataProvider* SetDataProvider(CExtGridDataProvider* provider);
  virtual bool IsEmpty() const { return true; }
  virtual void Reset();
  virtual void Assign(const CExtGridCell& other);
  virtual int Compare(const CExtGridCell& other, std::uint32_t styleMask, std::uint32_t styleExMask) const;
  virtual int CompareStyles(const CExtGridCell& other, std::uint32_t styleMask, std::uint32_t styleExMask) const;
  virtual void GetText(QString& text) const { text.clear(); }
  // A null text counts as none.
  virtual void SetText(const QString& text, bool flag = false);
  virtual void GetVariant(CExtVariant& value) const;
  virtual const char16_t* GetTextBuffer() const { return nullptr; }
  virtual CExtGridCell* Clone(CExtAlloc* allocator) const;

  // Layout and painting.
  virtual bool PaintBackground(const CellPaintArgs& args);
  virtual void PaintForeground(const CellPaintArgs& args);
  virtual void PaintText(const QRect& textRect, const CellPaintArgs& args);
  virtual bool GetFont(CExtGridWnd* grid, int column, int row, int columnKind, int rowKind, unsigned area,
                       QFont& font) const;
  virtual QSize MeasureText(CExtGridWnd* grid, int column, int row, int columnKind, int rowKind, unsigned area) const;
  virtual void PaintSortArrow(const QRect& rect, const CellPaintArgs& args);
  virtual void PaintButton(const QRect& rect, int kind, bool pressed, bool enabled, const CellPaintArgs& args);
  virtual void PaintIcon(const CExtCmdIcon* icon, const QRect& rect, const CellPaintArgs& args);
  virtual void PaintCheckBox(const QRect& rect, const CellPaintArgs& args);
  virtual QSize GetCheckBoxSize(const CellPaintArgs& args) const;
  virtual void CalcLayout(std::uint32_t style, std::uint32_t styleEx, const QRect& cell, CellLayout& layout,
                          const CellPartSizes& sizes, const CellPaintArgs& args) const;
  virtual QMargins GetContentMargins(const CellPaintArgs& args) const;
  virtual QMargins GetTextMargins(const CellPaintArgs& args) const;
  virtual QSize GetSortArrowSize(const CellPaintArgs& args) const;
  virtual QSize GetFocusArrowSize(const CellPaintArgs& args) const;
  virtual int GetButtonWidth(int kind, const CellPaintArgs& args) const;
  virtual QString GetHeaderNumberText(int column, int row, int columnKind) const;
  virtual QColor GetTextColor(const CellPaintArgs& args) const;
  virtual unsigned GetTextFormat(int column, int row, int columnKind, int rowKind, unsigned area, bool horizontal,
                                 bool vertical, bool singleLine) const;

  // Hit testing, clicks, keys and buttons.
  virtual void AdjustHitTest(CExtGridWnd* grid, GridHitInfo& hit, bool flag);
  virtual void OnHoverChange(CExtGridWnd* grid, const GridHitInfo& hit, bool entering, bool leaving);
  virtual bool OnMouseClick(CExtGridWnd* grid, const GridHitInfo& hit, int button, int event, unsigned keyFlags);
  // Sets or clears the check state and repaints `rect`; `outer` is the cell with its margins, for overriding cells
  // that paint beyond the cell rectangle.
  virtual void SetCheck(bool on, CExtGridWnd* grid, const QRect& rect, const QRect& outer);
  virtual bool GetButtonInfo(int kind, bool& enabled, bool& pressed, bool& hold, int& repeatDelay) const;
  bool IsButtonEnabled(int kind) const;
  virtual void OnButtonRepeat(CExtGridWnd* grid, int kind, bool inside, int tick, const QRect& part,
                              const CellEditArgs& where);
  virtual void OnButtonPressed(CExtGridWnd* grid, int kind, const QRect& button, const CellEditArgs& where);
  virtual std::uint32_t SetButtonPressed(int kind, bool pressed);
  virtual bool CanStepUp() const { return false; }
  virtual bool CanStepDown() const { return false; }
  virtual bool StepUp() { return false; }
  virtual bool StepDown() { return false; }
  virtual bool OnKey(CExtGridWnd* grid, bool down, int key, int repeat, unsigned flags);
  virtual bool OnSetCursor(CExtGridWnd* grid, const GridHitInfo& hit);

  virtual bool QueryExtent(int& value, bool get, int type) { return (void)value, (void)get, (void)type, false; }
  virtual bool QueryExtraSpace(int& value, bool get, bool after) { return (void)value, (void)get, (void)after, false; }
  bool GetExtent(int& value, int type = 0) const {
    return const_cast<CExtGridCell*>(this)->QueryExtent(value, true, type);
  }
  bool SetExtent(int value, int type = 0) { return QueryExtent(value, false, type); }
  bool GetExtraSpace(int& value, bool after) const {
    return const_cast<CExtGridCell*>(this)->QueryExtraSpace(value, true, after);
  }
  bool SetExtraSpace(int value, bool after) { return QueryExtraSpace(value, false, after); }

  virtual bool ShowTooltip(CExtGridWnd* grid, const GridHitInfo& hit, const QRect& rect);
  virtual bool ShowContentExpand(CExtGridWnd* grid, const GridHitInfo& hit, CExtContentExpandWnd& popup,
                                 const QRect& rect, int shadow);
  virtual bool PaintContentExpand(ItemContentPaintRequest& request, CExtGridWnd* grid, const GridHitInfo& hit,
                                  CExtContentExpandWnd& popup, int shadow);

  virtual int GetIconIndex() const { return iconIndex_; }
  virtual int SetIconIndex(int index);
  virtual const CExtCmdIcon* GetIcon() const;
  virtual QSize GetIconSize() const;

  // In-place editing.
  virtual QWidget* StartEdit(const CellEditArgs& where, int lastColumn, int lastRow);
  virtual bool OnEditWindowProc(QEvent* event, QWidget* editor, const CellEditArgs& where);
  virtual bool OnEditPreTranslate(QEvent* event, QWidget* editor, const CellEditArgs& where);
  virtual bool OnEditIdle(QWidget* editor, CExtGridWnd* grid, int idleCount);
  virtual bool OnEditVerify(QWidget* editor, const CellEditArgs& where, const QString& initial, const QString& accepted,
                            QString& text, bool final);
  virtual void OnEditComplete(QWidget* editor, const CellEditArgs& where, const QString& text, bool save);
  virtual void GetEditOptions(CExtGridWnd* grid, bool& readOnly, bool& password, QColor& background,
                              QColor& textColor) const;
  virtual QChar GetPasswordChar() const { return QChar('*'); }
  virtual HResult ParseText(const QString& text) const;

  // The drop-down list.
  virtual bool ShowDropDownList(DropDownTrackInfo& info);
  virtual bool OnDropDownListDone(DropDownTrackInfo&) { return true; }
  virtual QSize GetListItemMargins(DropDownTrackInfo&, int) const { return {2, 1}; }
  virtual QSize GetDropDownListSize(DropDownTrackInfo& info, CExtPopupListBoxMenuWnd& popup) const;
  virtual bool OnListInit(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info);
  virtual bool OnListSelChange(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info);
  virtual bool OnListSelEndOK(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info);
  virtual bool OnListSelEndCancel(CExtPopupListBoxMenuWnd&, DropDownTrackInfo&) { return false; }
  virtual bool OnListDrawItem(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info, QPainter& dc, int index,
                              const QRect& rect, bool selected);
  virtual bool OnListMeasureItem(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info, int index, QSize& size);

  // Hooks of the grid's header tracking and drag.
  virtual bool OnTrackStart(CExtGridWnd*, const GridHitInfo&, int, unsigned) { return false; }
  virtual void OnTrackMove(CExtGridWnd*, const GridHitInfo&, int, unsigned, bool) {}
  virtual bool OnTrackEnd(CExtGridWnd*, const GridHitInfo&, int, unsigned, bool, bool) { return false; }
  virtual bool OnDragStart(CExtGridWnd*, const GridHitInfo&, int, unsigned) { return false; }
  virtual bool OnDragDrop(CExtGridWnd*, bool, const GridHitInfo&, const GridHitInfo&) { return false; }
  virtual bool OnDropOutside(CExtGridWnd*, const GridHitInfo&) { return false; }

  // Placement in an allocator.
  static void* AllocCellMemory(std::size_t size, CExtAlloc* allocator, bool throwOnFailure);
  static void FreeCellMemory(void* memory, CExtAlloc* allocator, bool throwOnFailure);
  static void DestroyCellInAllocator(CExtGridCell* cell, CExtAlloc* allocator, bool throwOnFailure);
  static CExtGridCell* CreateCellInAllocator(const CExtRuntimeClass& kind, CExtAlloc* allocator, bool throwOnFailure);

  // The paint arguments as a hit record gives them, for layout outside painting.
  static CellPaintArgs ArgsFromHit(CExtGridWnd* grid, const GridHitInfo& hit);
  CellPartSizes QuerySizes(const CellPaintArgs& args) const;
  // The text a cell paints: the header number, its buffer or its text.
  QString PaintedText(const CellPaintArgs& args) const;

 protected:
  // A copy of this cell as the given kind, in the allocator or on the heap.
  CExtGridCell* CloneAs(const CExtRuntimeClass& kind, CExtAlloc* allocator) const;
  // After a choice from the drop-down list: both sort orders applied again, the focused cell shown, the grid told.
  void ListChoiceDone(DropDownTrackInfo& info, QWidget* list);

 private:
  CExtGridDataProvider* provider_ = nullptr;
  std::uint32_t style_ = kDefaultBit;
  std::uint32_t styleEx_ = 0;
  std::int32_t iconIndex_ = -1;
  std::intptr_t lParam_ = 0;
};

// Destroys a provider's cell through the allocator it was placed in.
struct CellDestroyer {
  CExtAlloc* allocator = nullptr;
  void operator()(CExtGridCell* cell) const { CExtGridCell::DestroyCellInAllocator(cell, allocator, false); }
};
using CellHandle = std::unique_ptr<CExtGridCell, CellDestroyer>;

}  // namespace velto::toolkit
