#pragma once

#include <QApplication>
#include <QStyle>

#include "toolkit/grids/cells/grid_cell.h"

namespace velto::toolkit {

// A cell that keeps its text in a string of its own.
class CExtGridCellString : public CExtGridCell {
  VELTO_DECLARE_CELL(CExtGridCellString)
 public:
  explicit CExtGridCellString(CExtGridDataProvider* provider = nullptr) : CExtGridCell(provider) {}
  bool IsEmpty() const override { return text_.isEmpty(); }
  void Reset() override;
  void Assign(const CExtGridCell& other) override;
  void GetText(QString& text) const override { text = text_; }
  void SetText(const QString& text, bool flag = false) override;
  void GetVariant(CExtVariant& value) const override;
  bool Store(ArchiveWriter& archive) const override;
  [[nodiscard]] bool Load(ArchiveReader& archive) override;

 private:
  QString text_;
};

// A cell whose characters live in its provider's text memory, so that the many cells of a large grid carry no
// string object each. Its texts order by code unit.
class CExtGridCellStringDM : public CExtGridCell {
  VELTO_DECLARE_CELL(CExtGridCellStringDM)
 public:
  explicit CExtGridCellStringDM(CExtGridDataProvider* provider = nullptr) : CExtGridCell(provider) {}
  ~CExtGridCellStringDM() override;
  bool IsEmpty() const override { return !chars_ || !*chars_; }
  void Reset() override;
  void Assign(const CExtGridCell& other) override;
  void GetText(QString& text) const override;
  // Without a provider any text but null raises std::bad_alloc.
  void SetText(const QString& text, bool flag = false) override;
  void GetVariant(CExtVariant& value) const override;
  const char16_t* GetTextBuffer() const override { return chars_; }
  bool Store(ArchiveWriter& archive) const override;
  [[nodiscard]] bool Load(ArchiveReader& archive) override;

 private:
  void release();
  char16_t* chars_ = nullptr;
};

// Adds a current extent with its limits and the extra space before and after to a cell kind.
template <typename Base>
class CExtGCE : public Base {
 public:
  explicit CExtGCE(CExtGridDataProvider* provider = nullptr) : Base(provider) {
    current_ = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
  }
  bool QueryExtent(int& value, bool get, int type) override {
    int& field = type < 0 ? minimum_ : type > 0 ? maximum_ : current_;
    if (get)
      value = field;
    else
      field = value;
    return true;
  }
  bool QueryExtraSpace(int& value, bool get, bool after) override {
    int& field = after ? after_ : before_;
    if (get)
      value = field;
    else
      field = value;
    return true;
  }
  void Assign(const CExtGridCell& other) override {
    Base::Assign(other);
    int minimum = 0, current = 0, maximum = 0;
    if (other.GetExtent(minimum, -1) && other.GetExtent(current, 0) && other.GetExtent(maximum, 1)) {
      minimum_ = minimum;
      current_ = current;
      maximum_ = maximum;
    }
    int space = 0;
    if (other.GetExtraSpace(space, true)) after_ = space;
    if (other.GetExtraSpace(space, false)) before_ = space;
  }
  bool Store(ArchiveWriter& archive) const override {
    if (!Base::Store(archive)) return false;
    for (int v : {current_, minimum_, maximum_, after_, before_}) archive.u32(static_cast<std::uint32_t>(v));
    return true;
  }
  [[nodiscard]] bool Load(ArchiveReader& archive) override {
    if (!Base::Load(archive)) return false;
    int values[5];
    for (int& v : values) v = static_cast<int>(archive.u32());
    if (!archive.ok()) return false;
    current_ = values[0];
    minimum_ = values[1];
    maximum_ = values[2];
    after_ = values[3];
    before_ = values[4];
    return true;
  }

 private:
  int current_ = 0, minimum_ = 0, maximum_ = 0x7FFF, after_ = 0, before_ = 0;
};

// The default cell of the header rows and columns: provider text with extents, ending clipped text with an ellipsis.
class CExtGridCellHeader : public CExtGCE<CExtGridCellStringDM> {
  VELTO_DECLARE_CELL(CExtGridCellHeader)
 public:
  explicit CExtGridCellHeader(CExtGridDataProvider* provider = nullptr) : CExtGCE(provider) {
    ModifyStyle(kEndEllipsis);
  }
};

// A cell that holds nothing but its extents (the base of the tree node cell).
class CExtGridCellExtents : public CExtGCE<CExtGridCell> {
  VELTO_DECLARE_CELL(CExtGridCellExtents)
 public:
  explicit CExtGridCellExtents(CExtGridDataProvider* provider = nullptr) : CExtGCE(provider) {}
};

}  // namespace velto::toolkit
