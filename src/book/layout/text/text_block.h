#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/geometry/rect.h"

struct TextFontInfo;

// A paragraph of the page's lines, or a container of blocks (a group, a column set, a column, an article or a bead),
// in text space. The reading-order analysis builds a tree of them; the tree belongs to the page's text entry.
struct TextBlock {
  int firstLine = -1;  // index into the entry's line starts; -1 for a container
  int lastLine = -1;
  double lineSpacing = 0;
  bool vertical = false;  // most of its words are of vertical writing
  int id = 0;             // 1-based place in the paragraph list when the paragraph was made
  int rightToLeft = 0;    // 2 once a line was turned around for right-to-left reading
  int direction = 0;      // of the word with the most characters
  int lineCount = 0;
  int wordCount = 0;
  int charCount = 0;                   // word lengths plus one for each word followed by a space
  int memberCount = 0;                 // columns of a finished column set, beads of an article
  int column = 0;                      // within its set or article; 0 when none
  int group = 0;                       // 0 or below while free
  int article = 0;                     // key of the article thread; 0 when none
  const TextFontInfo* font = nullptr;  // the dominant values, weighted by characters
  double fontSize = 0;
  std::array<std::uint8_t, 3> colour{};
  DRect box;  // x1 <= x2, y1 <= y2
  bool container = false;
  std::vector<TextBlock*> children;  // the page entry's block store owns every block

  bool IsContainer() const { return container; }
  bool HasValidLines() const { return firstLine >= 0 && lastLine >= firstLine; }
  // Inserts b at index (appends past the end); the box becomes b's when it is still a single point, else the union.
  void AddChild(TextBlock* b, std::size_t index = SIZE_MAX);
  // Down through the last children.
  const TextBlock& LastLeaf() const;
  // This block or a block below it is a grouped container with members.
  bool HasGroupedLeaf() const;
  double Area() const { return (box.x2 - box.x1) * (box.y2 - box.y1); }
};

std::unique_ptr<TextBlock> MakeContainerBlock(const DRect& box);

// Edges included.
inline bool BoxesMeet(const DRect& a, const DRect& b) {
  return !(a.x2 < b.x1 || b.x2 < a.x1 || a.y2 < b.y1 || b.y2 < a.y1);
}
// a lies within b, edges included.
inline bool BoxInside(const DRect& a, const DRect& b) {
  return a.x1 >= b.x1 && a.y1 >= b.y1 && a.x2 <= b.x2 && a.y2 <= b.y2;
}
inline DRect BoxUnion(const DRect& a, const DRect& b) {
  return {a.x1 < b.x1 ? a.x1 : b.x1, a.y1 < b.y1 ? a.y1 : b.y1, a.x2 > b.x2 ? a.x2 : b.x2, a.y2 > b.y2 ? a.y2 : b.y2};
}
