/*
 * Implements two ways for a cell to keep its text: in a QString of its own, or as raw characters
 * obtained from the data provider. Both store the base part first and the text after it, and load
 * in the same order. In the provider-backed cell new text goes through SetText, which gives the
 * old characters back through release() before it asks for a copy.
 */
#include "toolkit/grids/cells/text_cells.h"

#include <new>

#include "toolkit/grids/data/grid_data_provider.h"

namespace velto::toolkit {

VELTO_IMPLEMENT_CELL(CExtGridCellString, CExtGridCell)
VELTO_IMPLEMENT_CELL(CExtGridCellStringDM, CExtGridCell)
VELTO_IMPLEMENT_CELL(CExtGridCellHeader, CExtGridCellStringDM)
VELTO_IMPLEMENT_CELL(CExtGridCellExtents, CExtGridCell)

namespace {

// The text of another cell: its buffer, or its text when it has none.
QString textOf(const CExtGridCell& cell) {
  if (const char16_t* buffer = cell.GetTextBuffer()) return QString::fromUtf16(buffer);
  QString text;
  cell.GetText(text);
  return text;
}

}  // namespace

void CExtGridCellString::Reset() {
  text_.clear();
  CExtGridCell::Reset();
}

void CExtGridCellString::Assign(const CExtGridCell& other) {
  CExtGridCell::Assign(other);
  other.GetText(text_);
}

void CExtGridCellString::SetText(const QString& text, bool) { text_ = text.isNull() ? QString() : text; }

void CExtGridCellString::GetVariant(CExtVariant& value) const {
  // A null string goes out as an empty one, so the variant is built from a non-null text.
  value = CExtVariant::fromText(text_.isNull() ? QString("") : text_);
}

bool CExtGridCellString::Store(ArchiveWriter& archive) const {
  if (!CExtGridCell::Store(archive)) return false;
  archive.wideString(text_);
  return true;
}

bool CExtGridCellString::Load(ArchiveReader& archive) {
  if (!CExtGridCell::Load(archive)) return false;
  const QString text = archive.wideString();
  // The member changes only after a successful read, so a broken archive leaves the old text in
  // place.
  if (!archive.ok()) return false;
  text_ = text;
  return true;
}

CExtGridCellStringDM::~CExtGridCellStringDM() { release(); }

void CExtGridCellStringDM::release() {
  if (chars_ && GetDataProvider()) GetDataProvider()->FreeTextBuffer(chars_);
  chars_ = nullptr;
}

void CExtGridCellStringDM::Reset() {
  release();
  CExtGridCell::Reset();
}

void CExtGridCellStringDM::Assign(const CExtGridCell& other) {
  CExtGridCell::Assign(other);
  const QString text = textOf(other);
  // An empty source leaves no buffer at all, so copying it needs no provider.
  if (text.isEmpty())
    release();
  else
    SetText(text);
}

void CExtGridCellStringDM::GetText(QString& text) const { text = chars_ ? QString::fromUtf16(chars_) : QString(); }

void CExtGridCellStringDM::SetText(const QString& text, bool) {
  // Compares addresses, not contents: a string that wraps this cell's own buffer would lose its
  // characters in release() before they could be copied.
  if (chars_ && text.constData() == reinterpret_cast<const QChar*>(chars_)) return;
  release();
  // Null leaves the cell without a buffer, while an empty but non-null text still asks the
  // provider for one. IsEmpty is true for either.
  if (text.isNull()) return;
  // The old text has already been released when this is thrown.
  if (!GetDataProvider()) throw std::bad_alloc();
  chars_ = GetDataProvider()->CopyText(text.isNull() ? QString("") : text);
}

void CExtGridCellStringDM::GetVariant(CExtVariant& value) const {
  value = CExtVariant::fromText(chars_ ? QString::fromUtf16(chars_) : QString(""));
}

bool CExtGridCellStringDM::Store(ArchiveWriter& archive) const {
  if (!CExtGridCell::Store(archive)) return false;
  archive.wideString(chars_ ? QString::fromUtf16(chars_) : QString(""));
  return true;
}

bool CExtGridCellStringDM::Load(ArchiveReader& archive) {
  if (!CExtGridCell::Load(archive)) return false;
  const QString text = archive.wideString();
  if (!archive.ok()) return false;
  try {
    SetText(text);
  } catch (const std::bad_alloc&) {
    // Turns the missing provider into an ordinary load failure, so callers need only test the
    // result.
    return false;
  }
  return true;
}

}  // namespace velto::toolkit
