/*
 * Turns lists of code lines into prefix code tables and decodes integers from a bit stream with
 * them. The table constructor sorts the lines by prefix length and assigns the codes; decode
 * relies on that order, because it only ever lengthens the prefix it has read while it walks the
 * lines. The standard tables pass through the same constructor and are then shared. The reader
 * keeps the unused bits of its current byte between calls, so successive reads continue in the
 * middle of a byte.
 */
#include "engine/core/filter/jbig2/huffman_table.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/core/filter/jbig2/mq_decoder.h"

// Codes are assigned by counting: the first line kept gets 0, and each later one gets the previous
// code plus 1, shifted left by the growth in length. Lengths 1, 2, 3, 3, as in table B.1, give 0,
// 10, 110 and 111.
HuffmanTable::HuffmanTable(std::vector<HuffmanLine> lines) {
  // Lines by ascending prefix length, equal lengths in their order; unused lines (length 0) are dropped.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const HuffmanLine& a, const HuffmanLine& b) { return a.prefixLength < b.prefixLength; });
  std::uint32_t prefix = 0;
  int previousLength = 0;
  for (HuffmanLine& line : lines) {
    if (line.prefixLength == 0 || line.prefixLength > 32) continue;
    // Sorting keeps the shift from being negative, and the length limit keeps it at 31 or less.
    if (!lines_.empty()) prefix = (prefix + 1) << (line.prefixLength - previousLength);
    line.prefix = prefix;
    previousLength = line.prefixLength;
    lines_.push_back(line);
  }
}

namespace {

using L = HuffmanLine;
constexpr auto kOob = HuffmanLine::outOfBand;
constexpr auto kLow = HuffmanLine::lower;
constexpr auto kUp = HuffmanLine::upper;

// The lines of the standard tables B.1 to B.15 as the annex lists them.
constexpr L kTableB1[] = {{0, 1, 4}, {16, 2, 8}, {272, 3, 16}, {65808, 3, 32, kUp}};
// Each line gives its base value, prefix length and count of offset bits, then its kind if it is
// not a plain range. Here {3, 4, 3} has the code 1110 and three offset bits, so it covers 3 to 10,
// and the next line starts at 11.
constexpr L kTableB2[] = {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 4, 3}, {11, 5, 6}, {75, 6, 32, kUp}, {0, 6, 0, kOob}};
// The listed order matters among equal lengths: -256 comes before -257, so they get 11111110 and
// 11111111. Swapping them would swap their codes.
constexpr L kTableB3[] = {{-256, 8, 8}, {0, 1, 0},           {1, 2, 0},        {2, 3, 0},      {3, 4, 3},
                          {11, 5, 6},   {-257, 8, 32, kLow}, {75, 7, 32, kUp}, {0, 6, 0, kOob}};
constexpr L kTableB4[] = {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 3}, {12, 5, 6}, {76, 5, 32, kUp}};
constexpr L kTableB5[] = {{-255, 7, 8}, {1, 1, 0},  {2, 2, 0},           {3, 3, 0},
                          {4, 4, 3},    {12, 5, 6}, {-256, 7, 32, kLow}, {76, 6, 32, kUp}};
constexpr L kTableB6[] = {
    {-2048, 5, 10}, {-1024, 4, 9}, {-512, 4, 8}, {-256, 4, 7}, {-128, 5, 6},  {-64, 5, 5},          {-32, 4, 5},
    {0, 2, 7},      {128, 3, 7},   {256, 3, 8},  {512, 4, 9},  {1024, 4, 10}, {-2049, 6, 32, kLow}, {2048, 6, 32, kUp}};
constexpr L kTableB7[] = {{-1024, 4, 9}, {-512, 3, 8}, {-256, 4, 7},  {-128, 5, 6},         {-64, 5, 5},
                          {-32, 4, 5},   {0, 4, 5},    {32, 5, 5},    {64, 5, 6},           {128, 4, 7},
                          {256, 3, 8},   {512, 3, 9},  {1024, 3, 10}, {-1025, 5, 32, kLow}, {2048, 5, 32, kUp}};
constexpr L kTableB8[] = {
    {-15, 8, 3}, {-7, 9, 1},  {-5, 8, 1},  {-3, 9, 0},   {-2, 7, 0},         {-1, 4, 0},         {0, 2, 1},
    {2, 5, 0},   {3, 6, 0},   {4, 3, 4},   {20, 6, 1},   {22, 4, 4},         {38, 4, 5},         {70, 5, 6},
    {134, 5, 7}, {262, 6, 7}, {390, 7, 8}, {646, 6, 10}, {-16, 9, 32, kLow}, {1670, 9, 32, kUp}, {0, 2, 0, kOob}};
constexpr L kTableB9[] = {{-31, 8, 4},        {-15, 9, 2},    {-11, 8, 2}, {-7, 9, 1},    {-5, 7, 1},
                          {-3, 4, 1},         {-1, 3, 1},     {1, 3, 1},   {3, 5, 1},     {5, 6, 1},
                          {7, 3, 5},          {39, 6, 2},     {43, 4, 5},  {75, 4, 6},    {139, 5, 7},
                          {267, 5, 8},        {523, 6, 8},    {779, 7, 9}, {1291, 6, 11}, {-32, 9, 32, kLow},
                          {3339, 9, 32, kUp}, {0, 2, 0, kOob}};
constexpr L kTableB10[] = {
    {-21, 7, 4}, {-5, 8, 0},  {-4, 7, 0},    {-3, 5, 0},    {-2, 2, 2},         {2, 5, 0},          {3, 6, 0},
    {4, 7, 0},   {5, 8, 0},   {6, 2, 6},     {70, 5, 5},    {102, 6, 5},        {134, 6, 6},        {198, 6, 7},
    {326, 6, 8}, {582, 6, 9}, {1094, 6, 10}, {2118, 7, 11}, {-22, 8, 32, kLow}, {4166, 8, 32, kUp}, {0, 2, 0, kOob}};
constexpr L kTableB11[] = {{1, 1, 0},  {2, 2, 1},  {4, 4, 0},  {5, 4, 1},  {7, 5, 1},  {9, 5, 2},        {13, 6, 2},
                           {17, 7, 2}, {21, 7, 3}, {29, 7, 4}, {45, 7, 5}, {77, 7, 6}, {141, 7, 32, kUp}};
constexpr L kTableB12[] = {{1, 1, 0},  {2, 2, 0},  {3, 3, 1},  {5, 5, 0},  {6, 5, 1},  {8, 6, 1},       {10, 7, 0},
                           {11, 7, 1}, {13, 7, 2}, {17, 7, 3}, {25, 7, 4}, {41, 8, 5}, {73, 8, 32, kUp}};
constexpr L kTableB13[] = {{1, 1, 0},  {2, 3, 0},  {3, 4, 0},  {4, 5, 0},  {5, 4, 1},  {7, 3, 3},        {15, 6, 1},
                           {17, 6, 2}, {21, 6, 3}, {29, 6, 4}, {45, 6, 5}, {77, 7, 6}, {141, 7, 32, kUp}};
// No line has offset bits or an open end, so this table yields only -2 to 2. The code 0 means 0,
// and 100, 101, 110 and 111 mean -2, -1, 1 and 2.
constexpr L kTableB14[] = {{-2, 3, 0}, {-1, 3, 0}, {0, 1, 0}, {1, 3, 0}, {2, 3, 0}};
constexpr L kTableB15[] = {{-24, 7, 4}, {-8, 6, 2},         {-4, 5, 1},      {-2, 4, 0}, {-1, 3, 0},
                           {0, 1, 0},   {1, 3, 0},          {2, 4, 0},       {3, 5, 1},  {5, 6, 2},
                           {9, 7, 4},   {-25, 7, 32, kLow}, {25, 7, 32, kUp}};
constexpr std::array<std::span<const L>, 15> kStandardLines = {kTableB1,  kTableB2,  kTableB3,  kTableB4,  kTableB5,
                                                               kTableB6,  kTableB7,  kTableB8,  kTableB9,  kTableB10,
                                                               kTableB11, kTableB12, kTableB13, kTableB14, kTableB15};

std::array<HuffmanTable, 15> makeStandardTables() {
  std::array<HuffmanTable, 15> tables;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    tables[i] = HuffmanTable(std::vector<L>(kStandardLines[i].begin(), kStandardLines[i].end()));
  }
  return tables;
}

}  // namespace

// The tables are built on the first call and live until the program ends, so the reference stays
// valid. An n outside 1 to 15 is clamped: 0 gives B.1 and 20 gives B.15.
const HuffmanTable& standardHuffmanTable(int n) {
  static const std::array<HuffmanTable, 15> tables = makeStandardTables();
  return tables[static_cast<std::size_t>(std::clamp(n, 1, 15) - 1)];
}

// Bits leave each byte from the top: held_ drops from 8 to 7 before the shift, so the first one
// returned is bit 7.
int HuffmanReader::readBit() {
  if (held_ == 0) {
    byte_ = cursor_->take(0xFF);
    held_ = 8;
  }
  --held_;
  return (byte_ >> held_) & 1;
}

// The first bit read ends up highest. An n of 0 reads nothing and gives 0; beyond 32 the earliest
// bits would be shifted out.
std::uint32_t HuffmanReader::readBits(int n) {
  std::uint32_t value = 0;
  for (int i = 0; i < n; ++i) value = value << 1 | static_cast<std::uint32_t>(readBit());
  return value;
}

bool HuffmanReader::exhausted() const { return cursor_ && cursor_->overrun() > MqDecoder::kMaxOverrun; }

// An empty result stands both for the out-of-band code and for bits that match no line.
std::optional<std::int32_t> HuffmanReader::decode(const HuffmanTable& table) {
  std::uint32_t bits = 0;
  int length = 0;
  for (const HuffmanLine& line : table.lines()) {
    // Bits are read only when a line's prefix is longer than what is held, so lines of equal
    // length compare against the same bits. In table B.1, 1 does not match the code 0; one more
    // bit makes 10, which selects the line at 16, and the offset 00000101 then gives 21.
    while (length < line.prefixLength) {
      bits = bits << 1 | static_cast<std::uint32_t>(readBit());
      ++length;
    }
    if (bits != line.prefix) continue;
    switch (line.kind) {
      case HuffmanLine::outOfBand:
        return std::nullopt;
      case HuffmanLine::lower:
        // The base is the top of a range that runs downwards: base -257 with offset 2 gives -259.
        // The subtraction is done in 64 bits, as the offset can fill all 32.
        return static_cast<std::int32_t>(static_cast<std::int64_t>(line.value) - readBits(32));
      case HuffmanLine::upper:
      case HuffmanLine::range:
        return static_cast<std::int32_t>(static_cast<std::int64_t>(line.value) +
                                         (line.rangeLength ? readBits(std::min<int>(line.rangeLength, 32)) : 0));
    }
  }
  return std::nullopt;
}
