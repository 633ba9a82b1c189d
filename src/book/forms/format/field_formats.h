#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/base/gstring.h"

// The display formats of form text fields whose format script calls AFNumber_Format or AFPercent_Format. The
// script is never run: its call is recognised and its arguments read, and a committed value is formatted on its
// decimal digits, without floating point, so that what the field shows never drifts from what was typed.
class AnnotValueFormat {
 public:
  virtual ~AnnotValueFormat() = default;

  // The display text for value as a PDF text string; the base shows the value unchanged.
  virtual GString Format(std::u16string_view value);
  // Whether the text of the last Format is to be drawn in red.
  virtual bool IsNegativeRed() const { return false; }
  bool IsValid() const { return valid_; }

 protected:
  bool valid_ = false;
};

// AFPercent_Format(decimals, separator style). The digits are shown as they stand, followed by "%": the value is
// not multiplied by 100, and "." is always the decimal point.
class AnnotValueFormatPercent : public AnnotValueFormat {
 public:
  explicit AnnotValueFormatPercent(std::u16string_view arguments);
  GString Format(std::u16string_view value) override;

 private:
  int decimals_ = -1;
  int separatorStyle_ = 0;
};

// AFNumber_Format(decimals, separator style, negative style, currency style, currency text, prepend currency); the
// currency style does not change what is shown.
class AnnotValueFormatNumber : public AnnotValueFormat {
 public:
  explicit AnnotValueFormatNumber(std::u16string_view arguments);
  GString Format(std::u16string_view value) override;
  // A negative value under negative style 1 or 3.
  bool IsNegativeRed() const override { return lastNegative_ && (negativeStyle_ & 1) != 0; }

 private:
  int decimals_ = -1;
  int separatorStyle_ = 0;
  int negativeStyle_ = 0;
  std::u16string currency_;
  bool prependCurrency_ = false;
  std::u16string thousandsSeparator_ = u",";
  std::u16string decimalPoint_ = u".";
  bool lastNegative_ = false;
};

// The format that script (a PDF text string) asks for, or null when it calls neither function or its call has the
// wrong number of arguments; the caller then shows the value unchanged.
std::unique_ptr<AnnotValueFormat> CreateValueFormat(const GString& script);
