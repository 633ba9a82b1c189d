#pragma once

#include <QString>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/geometry/rect.h"

class CPDFFormFields;

// What the quiz reads of the field table beyond values: its settings on fields, their parents and the AcroForm
// dictionary, the export values and check styles of button widgets, pair-line targets and group membership.
// Each read takes the document lock inside, through the table.
class QuizFieldReads {
 public:
  explicit QuizFieldReads(const CPDFFormFields& fields) : fields_(fields) {}

  // The full name of the field as text; empty for a bad number.
  QString Name(int field) const;
  QString Type(int field) const;
  // The field's value as text; none without one.
  std::optional<QString> Value(int field) const;

  // "DADAVUDED_TYPE" on the field, its parents or the AcroForm dictionary; empty when absent or not a name.
  QString GetTestType(int field) const;
  // A real setting; an integer or any other type counts as absent, as quiz books rely on.
  double GetRealSetting(int field, std::string_view key, double fallback) const;
  // 1 or 0 for a boolean, -1 when absent.
  int GetBoolSetting(int field, std::string_view key) const;
  // "DADAVUDED_SCORE_FORMAT"; none when absent.
  std::optional<QString> GetScoreFormat(int field) const;
  // Buttons only: the widget's on-state name, or the option it designates when the field has options.
  std::optional<QString> GetWidgetExportValue(int field, int widget) const;
  // Buttons only: the index of the widget's caption among the check-mark codes; when it has none, 2 for radio
  // fields and 1 otherwise. 0 for other fields.
  int GetButtonStyle(int field, int widget) const;
  // Choice fields: target option of "VELTO_LINE_DESTS" in the field's own dictionary, four numbers.
  std::optional<DRect> GetLineDest(int field, int option) const;
  // The group's field numbers in field order: with a prefix that has an ".AREA" field, first the
  // "DADAVUDED_QA_" fields with a widget meeting the area on its page; then every field but the area whose name
  // begins with the prefix ("DADAVUDED_" when empty). Names compare as UTF-8 bytes.
  std::vector<int> CollectTestFields(const QString& prefix) const;

  // The widget's rectangle as the page's entry holds it; none when the entry cannot be found.
  std::optional<DRect> WidgetRect(int field, int widget) const;

 private:
  const CPDFFormFields& fields_;
};
