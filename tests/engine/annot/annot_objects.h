#pragma once

#include <string>
#include <string_view>

#include "engine/core/object/object.h"
#include "support/builder_table.h"
#include "support/pdf_builder.h"

// Objects of an action or annotation test: indirect objects written with the builder, and values parsed from text
// whose references resolve to them.
class AnnotObjects {
 public:
  int object(std::string_view body) { return pdf_.object(body); }
  void object(int num, std::string_view body) { pdf_.object(num, body); }
  int stream(std::string_view entries, std::string_view data) { return pdf_.stream(entries, data); }
  int reserve() { return pdf_.reserve(); }

  Object parse(std::string_view text) {
    table_.refresh();
    return parseValue(text, &table_);
  }
  Object fetch(int num) {
    table_.refresh();
    return table_.fetch(num);
  }
  BuilderTable& table() { return table_; }

  static std::string ref(int num) { return std::to_string(num) + " 0 R"; }

 private:
  PdfBuilder pdf_;
  BuilderTable table_{pdf_};
};
