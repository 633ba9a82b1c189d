#pragma once

#include <QString>

#include "toolkit/grids/cells/text_cells.h"

namespace velto::toolkit::testing {

// A text cell of the heap, as the dialogs give their values, with extra style bits.
inline CellHandle textCell(const QString& text, std::uint32_t style = 0) {
  CellHandle cell(CExtGridCellString::classInfo().create(nullptr));
  cell->SetText(text);
  cell->ModifyStyle(style);
  return cell;
}

inline QString textOf(const CExtGridCell* cell) {
  QString text;
  if (cell) cell->GetText(text);
  return text;
}

}  // namespace velto::toolkit::testing
