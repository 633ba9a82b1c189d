#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/base/gstring.h"

// The named parameters of a form, in the order each name was first set; setting a name again replaces its value
// in place. Values are bytes: text in the encoding the caller chose, or a UTF-16 text after its byte-order mark.
class FormParams {
 public:
  void set(std::string_view name, GString value);
  const GString* find(std::string_view name) const;
  bool empty() const { return entries_.empty(); }
  const std::vector<std::pair<std::string, GString>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, GString>> entries_;
};

// Wide text from the bytes of a parameter value: UTF-8 after EF BB BF, UTF-16 little-endian after FF FE, UTF-16
// big-endian after FE FF; other bytes are taken as UTF-8. The answer is UTF-8.
std::string DecodeTextBytes(const GString& bytes);
