#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace velto::toolkit {
class CExtPropertyCategory;
class CExtPropertyGridCtrl;
class CExtPropertyGridWnd;
class CExtPropertyStore;
class CExtPropertyValue;
}  // namespace velto::toolkit

// The rows that the property dialogs build and read back. Names and descriptions are string-table ids of the
// language in force; the dialogs find their values again by category path and row name. A read-only row is locked:
// the user can neither edit it nor toggle it. Colours are 0x00BBGGRR.

// A check box.
std::unique_ptr<velto::toolkit::CExtPropertyValue> MakeBoolProperty(int nameId, int descriptionId, bool checked,
                                                                    bool readOnly = false);
// A whole number, with up and down buttons.
std::unique_ptr<velto::toolkit::CExtPropertyValue> MakeIntProperty(int nameId, int descriptionId, int value,
                                                                   bool readOnly = false);
// A colour swatch with the colour popup.
std::unique_ptr<velto::toolkit::CExtPropertyValue> MakeColorProperty(int nameId, int descriptionId,
                                                                     std::uint32_t colour, bool readOnly = false);
// A drop-down list of the items, with one selected (none when the selection is outside the list).
std::unique_ptr<velto::toolkit::CExtPropertyValue> MakeComboProperty(int nameId, int descriptionId,
                                                                     const QStringList& items, int selection,
                                                                     bool readOnly = false);
// The "Style" row: a list of the seven border-style pictures (solid and six dash patterns).
std::unique_ptr<velto::toolkit::CExtPropertyValue> MakeLineStyleProperty(int selection, bool readOnly = false);
// A text row; only a read-only one is locked.
std::unique_ptr<velto::toolkit::CExtPropertyValue> AddReadOnlyRow(int nameId, int descriptionId, const QString& value,
                                                                  bool readOnly = true);
// A category named by a string, with a description when the id is not 0.
std::unique_ptr<velto::toolkit::CExtPropertyCategory> MakeCategory(int nameId, int descriptionId = 0);

// The text of a string id as the rows name things.
QString PropertyText(int id);
// The path of a category below the store: its name, and "\" and the sub-category's name when that id is not 0.
QString MakePropertyPath(int categoryId, int subCategoryId = 0);
// The value of that name under the categories of the path ("\" between them), or null when any part is missing.
velto::toolkit::CExtPropertyValue* FindPropertyValue(const velto::toolkit::CExtPropertyStore& store,
                                                     const QString& categoryPath, const QString& valueName);

// The rows' values, read back by path and row name id; a missing row reads as 0 (false, index 0, black).
bool GetBoolProperty(const velto::toolkit::CExtPropertyStore& store, const QString& categoryPath, int nameId);
int GetIntProperty(const velto::toolkit::CExtPropertyStore& store, const QString& categoryPath, int nameId);
std::uint32_t GetColorProperty(const velto::toolkit::CExtPropertyStore& store, const QString& categoryPath, int nameId);
int GetComboProperty(const velto::toolkit::CExtPropertyStore& store, const QString& categoryPath, int nameId);
// The text of a row (a combo row's selected item text, a text row's text); empty when the row is missing.
QString GetTextProperty(const velto::toolkit::CExtPropertyStore& store, const QString& categoryPath, int nameId);

// The widths in pixels that show every name (its tree indent included) and every value of a store whole.
struct PropertyColumnNeeds {
  int names = 0;
  int values = 0;
};
// What the store's rows need in the font: categories count towards the names, whose row they span.
PropertyColumnNeeds MeasurePropertyColumns(const velto::toolkit::CExtPropertyStore& store, const QFont& font);

// The grid's views that show names and values side by side, laid out, each with the width that its two columns
// share: the client width less 3 pixels.
struct PropertyColumnView {
  velto::toolkit::CExtPropertyGridWnd* view;
  int width;
};
std::vector<PropertyColumnView> PropertyColumnViews(velto::toolkit::CExtPropertyGridCtrl& grid);

// Shares the width of each two-column view of the grid between names and values: the names get `nameParts` of
// `parts` of the client width (less 3 pixels), the values the rest, moved where that cuts a name or a value that the
// width can hold whole (`needs`). The dialogs call it once they are laid out.
void FitPropertyColumns(velto::toolkit::CExtPropertyGridCtrl& grid, int nameParts, int parts,
                        PropertyColumnNeeds needs = {});
