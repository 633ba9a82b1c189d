/*
 * Checks the pieces that appearances are built from: colour operators, line endings, circles,
 * border styles and the icon paths. AppearanceContent collects text and, for line endings, widens
 * a rectangle as it draws, so both are compared. The last test reads every named icon's path as a
 * small program and holds its coordinates to the icon's box.
 */
#include "engine/annot/appearance/appearance_content.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "engine/annot/appearance/annot_icons.h"
#include "engine/core/object/object.h"

namespace {

Object numbers(std::initializer_list<double> values) {
  Object array = Object::array();
  for (const double v : values) array.arrayAdd(Object::real(v));
  return array;
}

// Each call starts from empty content, so the returned text is the work of this one colour alone.
std::string colour(bool fill, std::initializer_list<double> values, int adjust) {
  AppearanceContent content;
  content.writeColor(fill, numbers(values), adjust);
  return content.text().str();
}

TEST(AppearanceContentTest, WritesColourOperatorsByComponentCount) {
  // An adjustment of 1 moves a component halfway to 1: 1 stays 1 and 0 becomes 0.5. For CMYK,
  // where lighter means less ink, it halves the value instead, so 1 becomes 0.5. An adjustment of
  // -1 halves grey 0.4 to 0.2.
  EXPECT_EQ(colour(true, {1, 0, 0}, 1), "1.00 0.50 0.50 rg\n");
  EXPECT_EQ(colour(false, {0, 0, 0, 1}, 1), "0.00 0.00 0.00 0.50 K\n");
  EXPECT_EQ(colour(true, {0.4}, -1), "0.20 g\n");
  EXPECT_EQ(colour(false, {0.2, 0.4, 0.6}, 0), "0.20 0.40 0.60 RG\n");
  // Two components, none at all, or a value that is not an array match no colour space, and
  // nothing is written.
  EXPECT_EQ(colour(true, {1, 0}, 0), "");
  EXPECT_EQ(colour(true, {}, 0), "");
  AppearanceContent content;
  content.writeColor(true, Object::integer(1), 0);
  EXPECT_EQ(content.text().str(), "");
}

// The ending's points, and that they are written the same under a decimal-comma locale.
TEST(AppearanceContentTest, OpenArrowPointsDoNotDependOnTheLocale) {
  // With a width of 2 the tip moves in to 102 and each arm is 9 times the width, 18 long at 30
  // degrees: 102 + 18 * 0.866 = 117.588 across, and 9 up or down.
  const std::string expected = "117.588 109.000 m\n102.000 100.000 l\n117.588 91.000 l\nS\n";
  // The string returned by setlocale may be overwritten by the next call, so it is copied before
  // the locale changes.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  bool comma = false;
  for (const char* name : {"C", "de_DE.UTF-8", "de_DE.utf8"}) {
    if (!std::setlocale(LC_NUMERIC, name)) continue;
    comma = comma || std::string(std::localeconv()->decimal_point) == ",";
    AppearanceContent content({100, 100, 100, 100});
    content.drawLineEnding(100, 100, 200, 100, false, 2, "OpenArrow");
    EXPECT_EQ(content.text().str(), expected) << name;
    // The left edge stays at 100 although the tip is at 102, because the rectangle began as the
    // point (100, 100) and can only be widened.
    EXPECT_EQ(content.rect(), (AppearanceRect{100, 91, 117.588, 109}));
  }
  // The locale belongs to the whole process, so it is put back before later tests print or parse
  // numbers.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_TRUE(comma) << "no decimal-comma locale is installed";
}

TEST(AppearanceContentTest, EndingsTurnWithTheLineAndCloseWhereTheyShould) {
  // Every ending sits at (10, 0) with the line's other end at (0, 0). The width of 0 is drawn as
  // 1, so the closed arrow reaches back to 10 - 1 - 9 * 0.866 = 1.206, and the reversed one out to
  // 10 + 1 + 7.794 = 18.794.
  struct Case {
    const char* name;
    bool fill;
    std::string tail;
    AppearanceRect rect;
  } cases[] = {
      {"ClosedArrow", true, "b\n", {1.206, -4.5, 10, 4.5}},
      {"RClosedArrow", false, "s\n", {10, -4.5, 18.794, 4.5}},
      {"Square", true, "b\n", {7, -3, 13, 3}},
      {"Circle", false, "s\n", {7, -3, 13, 3}},
      {"Diamond", false, "s\n", {7.2071, -2.7929, 12.7929, 2.7929}},
      {"Butt", false, "S\n", {10, -3, 10.5, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppearanceContent content({10, 0, 10, 0});
    // The line runs to (10, 0) from the right.
    content.drawLineEnding(10, 0, 0, 0, c.fill, 0, c.name);
    const std::string text = content.text().str();
    // Without this stop, a text shorter than the tail would make the unsigned subtraction below
    // wrap round.
    ASSERT_GE(text.size(), c.tail.size());
    EXPECT_EQ(text.substr(text.size() - c.tail.size()), c.tail);
    EXPECT_NEAR(content.rect().xMin, c.rect.xMin, 1e-9);
    EXPECT_NEAR(content.rect().xMax, c.rect.xMax, 1e-9);
    EXPECT_NEAR(content.rect().yMin, c.rect.yMin, 1e-9);
    EXPECT_NEAR(content.rect().yMax, c.rect.yMax, 1e-9);
  }
  AppearanceContent none;
  none.drawLineEnding(0, 0, 1, 1, true, 1, "None");
  none.drawLineEnding(0, 0, 1, 1, true, 1, "");
  EXPECT_TRUE(none.text().empty());
}

TEST(AppearanceContentTest, CirclesAndBorders) {
  AppearanceContent content;
  // The path starts at the rightmost point and makes four curves. Their control points lie about
  // 0.552 of the radius from the ends: 10 + 2.76 = 12.76.
  content.drawCircle(true, 10, 10, 5);
  EXPECT_EQ(content.text().str(),
            "15.00 10.00 m\n15.00 12.76 12.76 15.00 10.00 15.00 c\n7.24 15.00 5.00 12.76 5.00 10.00 c\n"
            "5.00 7.24 7.24 5.00 10.00 5.00 c\n12.76 5.00 15.00 7.24 15.00 10.00 c\nf\n");

  GString border;
  // A width of 0 is written as 1.00.
  appendBorderStyle({AppearanceBorder::kSolid, 0, {}, 0, 0, 0}, border);
  EXPECT_EQ(border.str(), "1.00 w\n");
  border.clear();
  appendBorderStyle({AppearanceBorder::kDashed, 2, {3, 1.5}, 0, 0, 0}, border);
  EXPECT_EQ(border.str(), "2.00 w\n[ 3.00 1.50] 0 d\n");
  border.clear();
  // An empty dash list still writes its operator, and "[] 0 d" means a solid line in PDF.
  appendBorderStyle({AppearanceBorder::kDashed, 2, {}, 0, 0, 0}, border);
  EXPECT_EQ(border.str(), "2.00 w\n[] 0 d\n");
}

TEST(AnnotIconsTest, UnknownNamesDrawTheNoteAndEveryPathStaysInItsBox) {
  EXPECT_EQ(getAnnotIconAppearance("Nope").name, "Note");
  EXPECT_EQ(getAnnotIconAppearance("").name, "Note");
  double box[4];
  getAnnotIconBBox("", box);
  EXPECT_EQ(box[2], 18);
  EXPECT_EQ(box[3], 20);
  GString out;
  appendIconAppearance("Insert", 1, 0.5, 0, out);
  EXPECT_TRUE(out.view().starts_with("1.000 0.500 0.000 rg\n0 G 0 i 0.6 w"));

  for (const char* name :
       {"Comment", "Check",     "Circle",     "Cross",        "Help",    "Insert",  "Key",         "NewParagraph",
        "Note",    "Paragraph", "RightArrow", "RightPointer", "Star",    "UpArrow", "UpLeftArrow", "Caret",
        "Graph",   "Paperclip", "PushPin",    "Tag",          "Speaker", "Mic",     "Ear"}) {
    SCOPED_TRACE(name);
    const AnnotIcon& icon = getAnnotIconAppearance(name);
    // An unknown name would fall back to the note, so this stops a missing icon from passing on
    // the note's path.
    ASSERT_EQ(icon.name, name);
    // Every coordinate pair before a path operator lies inside the box.
    std::vector<double> operands;
    std::string_view path = icon.path;
    while (!path.empty()) {
      // The last token has no space after it; both clamps keep its end, and the step past it,
      // within the path.
      const std::size_t end = std::min(path.find(' '), path.size());
      const std::string token(path.substr(0, end));
      path.remove_prefix(std::min(end + 1, path.size()));
      if (token.empty()) continue;
      char* stop = nullptr;
      const double v = std::strtod(token.c_str(), &stop);
      // A token is an operand only if strtod consumes all of it; anything else is taken as an
      // operator.
      if (stop && *stop == '\0') {
        operands.push_back(v);
        continue;
      }
      if (token == "m" || token == "l" || token == "c") {
        // For c this covers the control points too. A Bézier curve stays within the hull of its
        // points, so the whole curve is inside the box.
        for (std::size_t i = 0; i + 1 < operands.size(); i += 2) {
          EXPECT_GE(operands[i], icon.x0) << token;
          EXPECT_LE(operands[i], icon.x1) << token;
          EXPECT_GE(operands[i + 1], icon.y0) << token;
          EXPECT_LE(operands[i + 1], icon.y1) << token;
        }
      } else if (token == "re") {
        ASSERT_EQ(operands.size() % 4, 0u);
        for (std::size_t i = 0; i < operands.size(); i += 4) {
          EXPECT_GE(operands[i], icon.x0);
          EXPECT_LE(operands[i] + operands[i + 2], icon.x1);
          EXPECT_GE(operands[i + 1], icon.y0);
          EXPECT_LE(operands[i + 1] + operands[i + 3], icon.y1);
        }
      }
      // Cleared after every operator, so that a line width or a grey level is not read as part of
      // the next coordinate pair.
      operands.clear();
    }
  }
}

}  // namespace
