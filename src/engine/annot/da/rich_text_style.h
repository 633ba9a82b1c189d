#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/base/ghash.h"
#include "engine/core/base/gstring.h"

// An editable view of a default-style string (the DS entry of free text, ISO 32000-1, 12.7.3.4): CSS-like
// "key: value" declarations. A key given twice keeps its last value, so a later edit is never shadowed.
class RichTextStyle {
 public:
  explicit RichTextStyle(const GString* ds) : RichTextStyle(ds ? ds->view() : std::string_view()) {}
  explicit RichTextStyle(std::string_view ds);

  // "key:value" pairs in key order, joined by "; ", followed by one space.
  GString toString() const;

  // "color" as #RRGGBB (upper-cased in the table when read) or rgb(r, g, b); false otherwise.
  bool getColor(double& r, double& g, double& b);
  void setColor(double r, double g, double b);
  // 0 left, 1 center, 2 right, -1 absent or another value.
  int getTextAlign() const;
  void setTextAlign(int align);
  // From "font-family", else from the family part of "font".
  std::optional<GString> getFont() const;
  void setFont(std::string_view name);
  // From "font-size", else from a "9pt" piece of "font", held within kMaxDocumentSize; 0 when
  // absent.
  double getFontSize() const;
  void setFontSize(double size);

  const GString* value(std::string_view key) const { return table_.find(key); }

 private:
  double writtenFontSize() const;
  GHash<GString> table_;
};

// The maximal runs of characters not among the delimiters, in order.
std::vector<GString> splitString(std::string_view text, std::string_view delimiters);
