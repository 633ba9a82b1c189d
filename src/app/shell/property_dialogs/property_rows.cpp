/*
 * Builds property rows and categories from string ids, reads values back out of a store, and fits
 * a grid's two columns to their texts. The makers return unattached items for the caller to add;
 * the getters find a row again by its category path and name text, and give 0, false or empty text
 * when it is missing. For the columns, measuring a store yields the widths its names and values
 * need, and fitting divides each view's width accordingly. Names are matched as loaded text, so
 * building and reading must use the same strings.
 */
#include "app/shell/property_dialogs/property_rows.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <algorithm>
#include <array>

#include "toolkit/controls/colour/color_ref.h"
#include "toolkit/core/resource/resource_manager.h"
#include "toolkit/grids/cells/choice_cells.h"
#include "toolkit/grids/cells/variant_cell.h"
#include "toolkit/grids/property/property_grid_ctrl.h"
#include "toolkit/grids/property/property_grid_wnd.h"
#include "toolkit/grids/property/property_item.h"
#include "toolkit/grids/tree/tree_node.h"

using velto::toolkit::CExtGridCell;
using velto::toolkit::CExtGridCellBool;
using velto::toolkit::CExtGridCellColor;
using velto::toolkit::CExtGridCellComboBox;
using velto::toolkit::CExtGridCellString;
using velto::toolkit::CExtGridCellVariant;
using velto::toolkit::CExtGridImageList;
using velto::toolkit::CExtPropertyCategory;
using velto::toolkit::CExtPropertyStore;
using velto::toolkit::CExtPropertyValue;
using velto::toolkit::PropertyKind;

namespace {

constexpr std::uint32_t kLocked = CExtGridCell::kLocked;
constexpr int kStyleName = 880;         // "Style"
constexpr int kStyleDescription = 881;  // "Border style"
constexpr QSize kStyleSample(76, 16);

// A new value named by the string, with a fresh cell of that kind.
template <class Cell>
std::pair<std::unique_ptr<CExtPropertyValue>, Cell*> newValue(int nameId, int descriptionId) {
  // The cast relies on CreateValueCell() making exactly the class it is asked for. The cell may be
  // null, which the makers check before setting it up, and the plain pointer is meant for use only
  // while the value lives.
  auto value = std::make_unique<CExtPropertyValue>(PropertyText(nameId));
  value->SetDescription(PropertyText(descriptionId));
  auto* cell = static_cast<Cell*>(value->CreateValueCell(Cell::classInfo()));
  return {std::move(value), cell};
}

// The dash patterns of the border styles after solid, in points: dash, gap (, dash, gap).
constexpr std::array<std::array<double, 4>, 6> kDashes = {{
    {2, 2, 0, 0},
    {3, 3, 0, 0},
    {4, 4, 0, 0},
    {4, 3, 2, 3},
    {4, 3, 16, 3},
    {8, 4, 4, 4},
}};

// The seven samples of the style list: a line across a transparent strip in the text colour.
const CExtGridImageList& styleSamples() {
  // Built on first use, so it needs a running QApplication and keeps the text colour of that
  // moment for the rest of the run.
  static const CExtGridImageList samples = [] {
    CExtGridImageList list(kStyleSample);
    const QColor ink = QApplication::palette().color(QPalette::Text);
    for (int style = 0; style < 7; ++style) {
      QImage image(kStyleSample, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter painter(&image);
      // Flat caps keep the dashes at their true length; square or round ones would add a pixel at
      // both ends of a dash and narrow each gap by 2.
      QPen pen(ink, 2, Qt::SolidLine, Qt::FlatCap);
      if (style > 0) {
        // Solid has no entry, so style 1 reads entry 0 and style 6 reads entry 5.
        const auto& dashes = kDashes[static_cast<std::size_t>(style - 1)];
        QList<qreal> pattern;
        // Zeros only fill up the shorter patterns. What remains must be an even count, since Qt
        // wants dashes and gaps in pairs.
        for (double length : dashes)
          if (length > 0) pattern.append(length);
        // Qt counts the pattern in pen widths; the samples show a point as a pixel.
        for (qreal& length : pattern) length /= pen.widthF();
        // With the pen 2 wide, the entry {4, 3, 2, 3} arrives here as {2, 1.5, 1, 1.5}.
        pen.setDashPattern(pattern);
      }
      painter.setPen(pen);
      const int middle = kStyleSample.height() / 2;
      painter.drawLine(QPointF(2, middle), QPointF(kStyleSample.width() - 2, middle));
      // The painter has to finish before the image is handed to the list.
      painter.end();
      list.add(image);
    }
    return list;
  }();
  return samples;
}

// Null stands for a missing category, a missing value or a value without a cell alike; the getters
// below turn it into their defaults.
const CExtGridCell* cellOf(const CExtPropertyStore& store, const QString& path, int nameId) {
  const CExtPropertyValue* value = FindPropertyValue(store, path, PropertyText(nameId));
  return value ? value->GetValueCell() : nullptr;
}

}  // namespace

// Id 0 means no text and skips the lookup.
QString PropertyText(int id) {
  QString text;
  if (id != 0) velto::toolkit::CExtResourceManager::Get().LoadString(text, id);
  return text;
}

std::unique_ptr<CExtPropertyValue> MakeBoolProperty(int nameId, int descriptionId, bool checked, bool readOnly) {
  auto [value, cell] = newValue<CExtGridCellBool>(nameId, descriptionId);
  if (cell) {
    // The second argument takes the drop-down style away, while the lock is added only for a
    // read-only row.
    cell->ModifyStyle(0x13100u | (readOnly ? kLocked : 0u), CExtGridCell::kDropDown);
    cell->SetValue(checked);
    // Both states get an empty text, so the row carries no words beside its check mark.
    cell->SetValueText(true, {});
    cell->SetValueText(false, {});
  }
  // The explicit move is required here and in the other makers: a structured binding is not moved
  // implicitly on return, and a unique_ptr cannot be copied.
  return std::move(value);
}

std::unique_ptr<CExtPropertyValue> MakeIntProperty(int nameId, int descriptionId, int number, bool readOnly) {
  auto [value, cell] = newValue<CExtGridCellVariant>(nameId, descriptionId);
  if (cell) {
    // The number is stored as a 32-bit integer variant, the type that GetIntProperty() reads
    // without going through text.
    cell->setValue(velto::toolkit::CExtVariant::fromI4(number));
    cell->ModifyStyle(0x400001u | (readOnly ? kLocked : 0u));
  }
  return std::move(value);
}

std::unique_ptr<CExtPropertyValue> MakeColorProperty(int nameId, int descriptionId, std::uint32_t colour,
                                                     bool readOnly) {
  auto [value, cell] = newValue<CExtGridCellColor>(nameId, descriptionId);
  if (cell) {
    // Only the low 24 bits carry the colour, so 0xFF123456 is taken as 0x123456.
    cell->SetColor(velto::toolkit::fromColorRef(colour & 0xFFFFFFu));
    cell->ModifyStyle(0x82000100u | (readOnly ? kLocked : 0u));
  }
  return std::move(value);
}

std::unique_ptr<CExtPropertyValue> MakeComboProperty(int nameId, int descriptionId, const QStringList& items,
                                                     int selection, bool readOnly) {
  auto [value, cell] = newValue<CExtGridCellComboBox>(nameId, descriptionId);
  if (cell) {
    // The items go in before the selection, which is an index into them.
    for (const QString& item : items) cell->InsertString(item);
    cell->ModifyStyle(0x82000000u | (readOnly ? kLocked : 0u));
    cell->SetCurSel(selection);
  }
  return std::move(value);
}

std::unique_ptr<CExtPropertyValue> MakeLineStyleProperty(int selection, bool readOnly) {
  auto [value, cell] = newValue<CExtGridCellComboBox>(kStyleName, kStyleDescription);
  if (cell) {
    // The cell is given the address of the sample list, which works because that list is static
    // and outlives the rows.
    cell->SetImageList(&styleSamples());
    // The items have a blank for text and pass their own number for the picture, so an item's
    // index is also its border style.
    for (int style = 0; style < 7; ++style) cell->InsertString(QStringLiteral(" "), 0, style, style);
    cell->ModifyStyle(0x82000000u | (readOnly ? kLocked : 0u));
    cell->SetCurSel(selection);
  }
  return std::move(value);
}

// Nothing is added to a category here: the row goes back to the caller. It is locked and
// left-aligned only when readOnly is set.
std::unique_ptr<CExtPropertyValue> AddReadOnlyRow(int nameId, int descriptionId, const QString& text, bool readOnly) {
  auto [value, cell] = newValue<CExtGridCellString>(nameId, descriptionId);
  if (cell) {
    cell->SetText(text);
    if (readOnly) cell->ModifyStyle(kLocked | CExtGridCell::kAlignLeft);
  }
  return std::move(value);
}

// A description id of 0 leaves the category without a description.
std::unique_ptr<CExtPropertyCategory> MakeCategory(int nameId, int descriptionId) {
  auto category = std::make_unique<CExtPropertyCategory>(PropertyText(nameId));
  if (descriptionId != 0) category->SetDescription(PropertyText(descriptionId));
  return category;
}

// Joins the names with a backslash, the separator FindPropertyValue() splits at, so a category
// name must not contain one itself. Without a subcategory the path is just the first name.
QString MakePropertyPath(int categoryId, int subCategoryId) {
  QString path = PropertyText(categoryId);
  if (subCategoryId != 0) path += u'\\' + PropertyText(subCategoryId);
  return path;
}

CExtPropertyValue* FindPropertyValue(const CExtPropertyStore& store, const QString& categoryPath,
                                     const QString& valueName) {
  // The walk starts at the store itself, so an empty path looks for the value directly under it.
  // Each part must match a category; the first miss ends the search with null.
  const velto::toolkit::CExtPropertyItem* level = &store;
  for (const QString& part : categoryPath.split(u'\\', Qt::SkipEmptyParts)) {
    level = level->FindChild(part, PropertyKind::Category);
    if (!level) return nullptr;
  }
  // The lookup asks for the Value kind, which is what allows the static cast; a null result stays
  // null.
  return static_cast<CExtPropertyValue*>(level->FindChild(valueName, PropertyKind::Value));
}

bool GetBoolProperty(const CExtPropertyStore& store, const QString& categoryPath, int nameId) {
  const CExtGridCell* cell = cellOf(store, categoryPath, nameId);
  // The state is read from the cell's checked style bit, not from its text.
  return cell && (cell->GetStyle() & CExtGridCell::kChecked);
}

int GetIntProperty(const CExtPropertyStore& store, const QString& categoryPath, int nameId) {
  const auto* cell = dynamic_cast<const CExtGridCellVariant*>(cellOf(store, categoryPath, nameId));
  if (!cell) return 0;
  // A cell holding another type is read through its text: " 12 " gives 12, and text that is no
  // number gives 0.
  if (cell->value().type == velto::toolkit::vt::kI4) return cell->value().get<std::int32_t>();
  QString text;
  cell->GetText(text);
  return text.trimmed().toInt();
}

std::uint32_t GetColorProperty(const CExtPropertyStore& store, const QString& categoryPath, int nameId) {
  const auto* cell = dynamic_cast<const CExtGridCellColor*>(cellOf(store, categoryPath, nameId));
  // A missing row gives 0, which is also the value of black.
  return cell ? velto::toolkit::toColorRef(cell->GetColor(nullptr)) : 0;
}

int GetComboProperty(const CExtPropertyStore& store, const QString& categoryPath, int nameId) {
  const auto* cell = dynamic_cast<const CExtGridCellComboBox*>(cellOf(store, categoryPath, nameId));
  // A negative index, meaning no selection, is raised to 0, so callers can't tell it from the
  // first item.
  return cell ? std::max(0, cell->GetCurSel()) : 0;
}

QString GetTextProperty(const CExtPropertyStore& store, const QString& categoryPath, int nameId) {
  QString text;
  if (const CExtGridCell* cell = cellOf(store, categoryPath, nameId)) cell->GetText(text);
  return text;
}

namespace {

// The grid's tree indents each level by its rows' indent; a name or value keeps a few pixels clear on either side,
// and a value leaves room for the button that an edited list or number shows.
constexpr int kLevelIndent = velto::toolkit::CExtTreeGridCellNode::kDefaultIndent;
constexpr int kNamePadding = 10;
constexpr int kValuePadding = 28;

// Walks the tree below the item and raises the needs to the widest name and the widest value,
// which may come from different rows. Category names are measured in bold and have no value; an
// empty value text adds nothing, not even its padding.
void measureLevel(const velto::toolkit::CExtPropertyItem& item, int depth, const QFontMetrics& plain,
                  const QFontMetrics& bold, PropertyColumnNeeds& needs) {
  for (int k = 0; k < item.GetChildCount(); ++k) {
    const velto::toolkit::CExtPropertyItem* child = item.GetChildAt(k);
    if (child == nullptr) continue;
    // Children of the store, at depth 0, already stand one indent in; a row two categories down
    // gets three indents plus the padding.
    const int indent = (depth + 1) * kLevelIndent + kNamePadding;
    if (child->IsKindOf(PropertyKind::Category)) {
      needs.names = std::max(needs.names, indent + bold.horizontalAdvance(child->GetName()));
      measureLevel(*child, depth + 1, plain, bold, needs);
      continue;
    }
    needs.names = std::max(needs.names, indent + plain.horizontalAdvance(child->GetName()));
    if (const CExtGridCell* cell = child->GetValueCell()) {
      QString text;
      cell->GetText(text);
      if (!text.isEmpty()) needs.values = std::max(needs.values, kValuePadding + plain.horizontalAdvance(text));
    }
  }
}

}  // namespace

PropertyColumnNeeds MeasurePropertyColumns(const CExtPropertyStore& store, const QFont& font) {
  QFont strong(font);
  strong.setBold(true);
  PropertyColumnNeeds needs;
  measureLevel(store, 0, QFontMetrics(font), QFontMetrics(strong), needs);
  return needs;
}

// The layout is brought up to date first, since the widths are read from the views. Views without
// exactly two columns are left out, and three pixels are kept off each width.
std::vector<PropertyColumnView> PropertyColumnViews(velto::toolkit::CExtPropertyGridCtrl& grid) {
  grid.RecalcLayout();
  std::vector<velto::toolkit::CExtPropertyGridWnd*> views;
  grid.ListViews(views);
  std::vector<PropertyColumnView> shown;
  for (velto::toolkit::CExtPropertyGridWnd* view : views) {
    if (view->GetColumnCount() == 2) shown.push_back({view, view->GetScrollClientRect().width() - 3});
  }
  return shown;
}

void FitPropertyColumns(velto::toolkit::CExtPropertyGridCtrl& grid, int nameParts, int parts,
                        PropertyColumnNeeds needs) {
  if (parts <= 0) return;
  for (const auto& [view, width] : PropertyColumnViews(grid)) {
    // The plain share: 500 wide at 3 of 5 parts gives the names 300.
    int names = width * nameParts / parts;
    // Where both columns' needs fit, the share gives way to the one it would cut; where they do not, the width is
    // shared in proportion to them.
    if (needs.names + needs.values <= width) {
      // With needs of 180 and 260 in 500, the share of 300 is cut to 240 so that the values keep
      // their 260. The condition above ensures the lower bound does not exceed the upper, as
      // std::clamp demands.
      names = std::clamp(names, needs.names, width - needs.values);
    } else if (needs.names + needs.values > 0) {
      // Needs of 600 and 200 in 400 give the names 300. The product is formed in long long so that
      // it can't overflow an int.
      names = static_cast<int>(static_cast<long long>(width) * needs.names / (needs.names + needs.values));
    }
    // The values take the remainder rather than a rounded share of their own, so the two widths
    // add up to the view's width exactly.
    const int widths[2] = {names, width - names};
    for (int column = 0; column < 2; ++column) {
      if (CExtGridCell* header = view->GetCell(column, 0, 0, -1)) header->SetExtent(widths[column]);
    }
    view->update();
  }
  // The new extents are set on the header cells, so the grid is laid out again once the views have
  // theirs.
  grid.RecalcLayout();
}
