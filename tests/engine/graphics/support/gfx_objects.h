#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object/object.h"
#include "engine/core/parser/lexer.h"
#include "engine/core/parser/parser.h"
#include "engine/core/stream/mem_stream.h"

// Graphics objects from PDF text for tests, with a resolver over numbered objects given as text.
class TextObjects : public RefResolver {
 public:
  // Sets object num to the object written in text (streams included).
  void set(int num, std::string_view text) { texts_[num] = std::string(text); }

  Object parse(std::string_view text) {
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
    auto stream = std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), Object::null());
    Parser parser(this, std::make_unique<Lexer>(std::move(stream)), true);
    return parser.getObj();
  }

  Object fetch(Ref ref, int recursionDepth) override {
    (void)recursionDepth;
    ++fetches_[ref.num];
    auto it = texts_.find(ref.num);
    return it == texts_.end() ? Object::null() : parse(it->second);
  }

  int fetches(int num) const {
    auto it = fetches_.find(num);
    return it == fetches_.end() ? 0 : it->second;
  }

 private:
  std::map<int, std::string> texts_;
  std::map<int, int> fetches_;
};

// "<< /Length n >> stream ... endstream" around data.
inline std::string streamText(std::string_view dictEntries, std::string_view data) {
  return "<< " + std::string(dictEntries) + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
         std::string(data) + "\nendstream";
}
