#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The rows of a cross-reference stream. Each row is a type byte and two fields; a field is as wide as its largest
// value needs (the second at least 4 bytes, the third at least 1), so offsets past 4 GiB and generations above 255
// are written whole rather than cut short.
class XRefStreamRows {
 public:
  void add(int type, std::int64_t field2, std::int64_t field3);

  // The stream's "/W" entry, as "/W[1 n m]".
  std::string widths() const;
  // The rows, big-endian at those widths.
  std::vector<std::uint8_t> bytes() const;
  std::size_t size() const { return rows_.size(); }

 private:
  struct Row {
    int type;
    std::uint64_t field2;
    std::uint64_t field3;
  };
  std::vector<Row> rows_;
  int width2_ = 4;
  int width3_ = 1;
};
