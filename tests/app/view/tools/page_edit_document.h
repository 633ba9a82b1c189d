#pragma once

#include <array>
#include <string>
#include <vector>

namespace toolstest {

// Text for a page-edit test: Helvetica at 12 points from (x, y), in a fill colour ("r g b").
struct EditLine {
  double x, y;
  std::string text;
  std::string colour = "0 0 0";
};

// A page with its media box and its own rotation.
struct EditPage {
  std::vector<EditLine> lines;
  std::array<int, 4> box{0, 0, 300, 200};
  int rotate = 0;
};

std::string editDocument(const std::vector<EditPage>& pages);

}  // namespace toolstest
