#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPointer>

#include "toolkit/grids/cells/grid_cell.h"

namespace velto::toolkit {

// What travels with a cell's drop-down list: the cell, the grid, the button, where the cell sits, and the choice.
struct DropDownTrackInfo {
  static constexpr unsigned kDefaultListStyle = 0x50200160;
  static constexpr unsigned kChosen = 0x1;
  CExtGridCell* cell = nullptr;
  CExtGridWnd* grid = nullptr;
  int buttonKind = CExtGridCell::kButtonDropDown;
  QRect button;
  CellEditArgs where;
  unsigned listStyle = kDefaultListStyle;
  unsigned result = 0;
  int chosen = -1;
  int selChange = -1;
  int initial = -1;
};

// The edit control a cell opens over itself: it takes the cell's font, alignment and colours, lets the cell and the
// grid veto texts while the user types, closes on Enter, Escape, Tab, focus loss or arrows at its edges, and hands
// the result back to the cell.
class CExtGridInplaceEdit : public QLineEdit {
 public:
  enum StateBit : unsigned { kFinishing = 0x1, kFiltering = 0x2, kCreating = 0x4, kFramed = 0x8 };

  CExtGridInplaceEdit(const CellEditArgs& where, CExtGridCell* cell, int lastColumn, int lastRow);
  ~CExtGridInplaceEdit() override;

  virtual bool CreateEditor();
  virtual void EndEdit(bool save);
  virtual bool VerifyText(const QString& initial, const QString& accepted, QString& text, bool final);
  bool CheckText(bool final);
  void Finish(bool save);
  // Replaces the text as a programmatic change, through the cell's filter.
  void ReplaceText(const QString& text);

  CExtGridCell* cell() const { return cell_; }
  const CellEditArgs& where() const { return where_; }
  const QString& acceptedText() const { return accepted_; }
  unsigned stateBits() const { return state_; }
  QMargins margins() const { return margins_; }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // The context menu's edits, composed input and dropped text change the text too: they pass the same filter.
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Runs one change of the text through the cell's filter; a rejected change puts the old text back.
  template <typename Change>
  void filtered(Change change);
  bool leaveByArrow(QKeyEvent* event);

  CellEditArgs where_;
  CExtGridCell* cell_;
  int lastColumn_, lastRow_;
  QMargins margins_;
  unsigned state_ = 0;
  QString accepted_, initial_;
  QColor background_, text_;
};

}  // namespace velto::toolkit
