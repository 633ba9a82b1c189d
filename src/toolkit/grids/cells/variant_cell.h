#pragma once

#include "toolkit/grids/cells/grid_cell.h"

namespace velto::toolkit {

// A cell holding one variant value: shown as text in the user's locale, numbers right-aligned, edited text parsed
// back into the value's own type, numbers stepped by the up and down buttons, stored in a compact form.
class CExtGridCellVariant : public CExtGridCell {
  VELTO_DECLARE_CELL(CExtGridCellVariant)
 public:
  explicit CExtGridCellVariant(CExtGridDataProvider* provider = nullptr) : CExtGridCell(provider) {}

  bool SetAsString(const QString& text);
  // Writes the value's low four bytes (the rest zero); a text or object type gets a null value.
  void AssignLong(std::int32_t value, std::uint16_t type);
  const CExtVariant& value() const { return value_; }
  CExtVariant& value() { return value_; }
  void setValue(const CExtVariant& value) { value_ = value; }

  bool IsEmpty() const override { return value_.type == vt::kEmpty; }
  void Reset() override;
  void Assign(const CExtGridCell& other) override;
  void GetText(QString& text) const override;
  void SetText(const QString& text, bool asString = false) override;
  void GetVariant(CExtVariant& value) const override;
  HResult ParseText(const QString& text) const override;
  int Compare(const CExtGridCell& other, std::uint32_t styleMask, std::uint32_t styleExMask) const override;
  unsigned GetTextFormat(int column, int row, int columnKind, int rowKind, unsigned area, bool horizontal,
                         bool vertical, bool singleLine) const override;
  bool CanStepUp() const override;
  bool CanStepDown() const override;
  bool StepUp() override;
  bool StepDown() override;
  bool Store(ArchiveWriter& archive) const override;
  [[nodiscard]] bool Load(ArchiveReader& archive) override;

 private:
  bool canStep(bool up) const;
  bool step(bool up);
  void markError(HResult error);

  CExtVariant value_;
};

}  // namespace velto::toolkit
