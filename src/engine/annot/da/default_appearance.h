#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/base/gstring.h"

// An editable view of a default-appearance string (the DA entry of fields and free text, ISO 32000-1, 12.7.3.3):
// the string as tokens, with the positions of the operators the appearance generators read and change. Every
// other token passes through unchanged.
class DefaultAppearance {
 public:
  // A null string gives an empty list.
  explicit DefaultAppearance(const GString* da) : DefaultAppearance(da ? da->view() : std::string_view()) {}
  explicit DefaultAppearance(std::string_view da);

  // Every token followed by one space.
  GString toString() const;

  // The font resource name without its slash, #xx escapes undone; nothing without "Tf".
  std::optional<GString> getFontName() const;
  // Replaces the font name, written as a PDF name (a leading slash is taken as the name's own marker); appends
  // "name 10 Tf" without a font operator.
  void setFontName(std::string_view name);
  // As written, fraction included, held within kMaxDocumentSize either way (a document's number goes on into text
  // layout and editors); 0 without "Tf" or for a number that is not one.
  double getFontSize() const;
  // Stored as a whole number; appends "/Helv n Tf" without a font operator.
  void setFontSize(double size);

  // The fill colour of the last rg, g or k, or, without any, the stroke colour of RG. False when neither.
  bool getFillColor(double& r, double& g, double& b) const;
  void setFillColor(double r, double g, double b);
  bool getStrokeColor(double& r, double& g, double& b) const;
  void setStrokeColor(double r, double g, double b);

  const std::vector<GString>& tokens() const { return tokens_; }

 private:
  enum class FillKind { None, Rgb, Gray, Cmyk };

  void scanOperators();
  double number(int index) const;
  bool readRgb(int index, double& r, double& g, double& b) const;

  std::vector<GString> tokens_;
  int fontIndex_ = -1;
  int matrixIndex_ = -1;
  int fillIndex_ = -1;  // first operand of the last fill operator
  FillKind fillKind_ = FillKind::None;
  int strokeIndex_ = -1;  // first operand of the last RG
};

// A colour component as DA strings store it: "0", "1", or up to three decimals.
GString formatColorComponent(double c);
