#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/graphics/font/fontfile/font_program_base.h"

// A Type 1 program (PFA, or PFB converted on creation), read for its name, built-in encoding and font matrix. The
// clear-text head is parsed on the first question.
class FontProgramType1 : public FontProgramBase {
 public:
  static std::unique_ptr<FontProgramType1> make(std::span<const std::uint8_t> bytes);

  // Empty when the program names no font.
  const std::string& getName();
  // 256 names (empty where a code has none): the program's own table, or StandardEncoding.
  std::span<const std::string> getEncoding();
  bool usesStandardEncoding();
  const std::array<double, 6>& getFontMatrix();

 private:
  using FontProgramBase::FontProgramBase;
  void convertPfb();
  void parse();
  void readEncodingLines(std::size_t& pos);

  std::string name_;
  std::vector<std::string> encoding_;  // empty until the program gives its own
  bool standardEncoding_ = false;
  std::array<double, 6> fontMatrix_{0.001, 0, 0, 0.001, 0, 0};
  bool parsed_ = false;
};
