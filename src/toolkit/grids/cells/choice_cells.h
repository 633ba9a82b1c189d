#pragma once

#include <QImage>
#include <QVector>

#include "toolkit/grids/cells/text_cells.h"

namespace velto::toolkit {

// A list of equal-sized images, stored as its count, the image size and the images as PNG.
class CExtGridImageList {
 public:
  CExtGridImageList() = default;
  explicit CExtGridImageList(QSize size) : size_(size) {}
  QSize size() const { return size_; }
  int count() const { return static_cast<int>(images_.size()); }
  // False for an image of another size.
  bool add(const QImage& image);
  QImage image(int index) const { return index >= 0 && index < count() ? images_[index] : QImage(); }
  void Store(ArchiveWriter& archive) const;
  [[nodiscard]] bool Load(ArchiveReader& archive);
  bool operator==(const CExtGridImageList& other) const;

 private:
  QSize size_;
  QVector<QImage> images_;
};

// A cell that offers a list of items and shows the current one; with item cycling the arrow keys, a double click
// and the up and down buttons step through the items.
class CExtGridCellComboBox : public CExtGridCellString {
  VELTO_DECLARE_CELL(CExtGridCellComboBox)
 public:
  struct ITEM_INFO {
    QString text;
    std::intptr_t data = 0;
    int image1 = -1, image2 = -1, image3 = -1;
    int indent = 0;
    bool operator==(const ITEM_INFO&) const = default;
  };

  explicit CExtGridCellComboBox(CExtGridDataProvider* provider = nullptr);

  int GetCount() const { return static_cast<int>(items_.size()); }
  const ITEM_INFO* GetItem(int index) const;
  QString GetItemText(int index) const;
  int GetCurSel() const { return current_; }
  bool SetCurSel(int index, bool updateText = true);
  int InsertString(const QString& text, std::intptr_t data = 0, int image1 = -1, int image2 = -1, int image3 = -1,
                   int indent = 0, int position = -1);
  void ResetContent();
  // The index of one of this cell's items, or -1.
  int FindItem(const ITEM_INFO* item) const;
  int FindStringExact(const QString& text) const;
  void SetImageList(const CExtGridImageList* list);
  const CExtGridImageList* GetImageList() const { return images_.get(); }
  bool SetOptionFlag(bool on) { return std::exchange(cycling_, on); }
  bool GetOptionFlag() const { return cycling_; }
  void StepItem(QWidget* editor, bool forward, bool selectAll);

  virtual void GetItemIcons(int index, QImage* first, QImage* third, QImage* second) const;
  virtual int GetItemIndent(int index) const;
  virtual int GetIndentUnit() const { return 10; }

  void Assign(const CExtGridCell& other) override;
  QSize GetIconSize() const override;
  void PaintIcon(const CExtCmdIcon* icon, const QRect& rect, const CellPaintArgs& args) override;
  bool CanStepUp() const override;
  bool CanStepDown() const override;
  bool StepUp() override;
  bool StepDown() override;
  bool OnEditPreTranslate(QEvent* event, QWidget* editor, const CellEditArgs& where) override;
  void OnEditComplete(QWidget* editor, const CellEditArgs& where, const QString& text, bool save) override;
  QSize GetDropDownListSize(DropDownTrackInfo& info, CExtPopupListBoxMenuWnd& popup) const override;
  bool OnListInit(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info) override;
  bool OnListSelEndOK(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info) override;
  bool OnListDrawItem(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info, QPainter& dc, int index,
                      const QRect& rect, bool selected) override;
  bool OnListMeasureItem(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info, int index, QSize& size) override;
  bool Store(ArchiveWriter& archive) const override;
  [[nodiscard]] bool Load(ArchiveReader& archive) override;

 private:
  bool cycling_ = false;
  std::unique_ptr<CExtGridImageList> images_;
  int current_ = -1;
  QVector<ITEM_INFO> items_;
};

// A cell showing one of two texts for a boolean value, kept in the check bit.
class CExtGridCellBool : public CExtGridCell {
  VELTO_DECLARE_CELL(CExtGridCellBool)
 public:
  explicit CExtGridCellBool(CExtGridDataProvider* provider = nullptr);

  virtual bool GetValue() const { return GetStyle() & kChecked; }
  virtual bool SetValue(bool value);
  virtual QString GetValueText(bool value) const { return value ? true_ : false_; }
  virtual QString SetValueText(bool value, const QString& text);

  void Assign(const CExtGridCell& other) override;
  int Compare(const CExtGridCell& other, std::uint32_t styleMask, std::uint32_t styleExMask) const override;
  void GetText(QString& text) const override { text = GetValueText(GetValue()); }
  void GetVariant(CExtVariant& value) const override;
  HResult ParseText(const QString& text) const override;
  bool CanStepUp() const override { return !(GetStyle() & kLocked); }
  bool CanStepDown() const override { return !(GetStyle() & kLocked); }
  bool StepUp() override;
  bool StepDown() override;
  void GetEditOptions(CExtGridWnd* grid, bool& readOnly, bool& password, QColor& background,
                      QColor& textColor) const override;
  QWidget* StartEdit(const CellEditArgs& where, int lastColumn, int lastRow) override;
  bool OnEditPreTranslate(QEvent* event, QWidget* editor, const CellEditArgs& where) override;
  QSize GetDropDownListSize(DropDownTrackInfo& info, CExtPopupListBoxMenuWnd& popup) const override;
  bool OnListInit(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info) override;
  bool OnListSelEndOK(CExtPopupListBoxMenuWnd& list, DropDownTrackInfo& info) override;
  bool Store(ArchiveWriter& archive) const override;
  [[nodiscard]] bool Load(ArchiveReader& archive) override;

 private:
  QString true_ = QStringLiteral("True");
  QString false_ = QStringLiteral("False");
};

// A cell that shows a colour as a framed swatch and lets the user pick another from the colour popup, the colour
// dialog, or at random. The colour may be a system colour number resolved when painted.
class CExtGridCellColor : public CExtGridCell {
  VELTO_DECLARE_CELL(CExtGridCellColor)
 public:
  enum Option : std::uint8_t { kRandomItem = 0x1, kCustomItem = 0x2 };
  explicit CExtGridCellColor(CExtGridDataProvider* provider = nullptr, QRgb colour = 0, int width = 20, int height = 13,
                             bool random = false, bool custom = true);

  // The record: blue, green, red and the flags byte (bit 0: the bytes hold a system colour number).
  std::uint32_t record() const { return record_; }
  void SetColor(QColor colour);
  void SetSystemColor(int index);
  bool IsSystemColor() const { return record_ & 0x01000000u; }
  int systemColorIndex() const;
  QColor GetColor(const CExtGridWnd* grid) const;
  std::uint8_t options() const { return options_; }
  void setOptions(std::uint8_t options) { options_ = options; }
  QSize swatchSize() const { return swatch_; }
  // Draws a random colour, each channel 32..243; the random source is the C run-time's.
  static QColor RandomColor();

  void Assign(const CExtGridCell& other) override;
  int Compare(const CExtGridCell& other, std::uint32_t styleMask, std::uint32_t styleExMask) const override;
  QSize GetIconSize() const override { return swatch_; }
  QMargins GetContentMargins(const CellPaintArgs& args) const override;
  void PaintIcon(const CExtCmdIcon* icon, const QRect& rect, const CellPaintArgs& args) override;
  void OnButtonPressed(CExtGridWnd* grid, int kind, const QRect& button, const CellEditArgs& where) override;
  bool Store(ArchiveWriter& archive) const override;
  [[nodiscard]] bool Load(ArchiveReader& archive) override;

  // What the popup answered: -1 cancelled, -2 the custom item, -100 the random item, else a colour.
  void ApplyPopupAnswer(CExtGridWnd* grid, long long answer, const QRect& button, const CellEditArgs& where);

 private:
  std::uint32_t record_ = 0;
  QSize swatch_{20, 13};
  std::uint8_t options_ = kCustomItem;
};

}  // namespace velto::toolkit
