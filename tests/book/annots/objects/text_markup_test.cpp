/*
 * Covers text marks from creation to drawing: highlight, underline and strikeout are made from a
 * real selection, saved as XML records and read back. It also pins how records of an early version
 * are read, how the corners of a word's box are ordered and how an annotation's title is put
 * together. Page coordinates grow upwards here, so a larger y is nearer the top of the page.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "../../layout/text/text_book.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/quad_points.h"
#include "book/annots/objects/text_markup_annots.h"
#include "book/layout/selection/text_selection.h"

namespace {

using texttest::TextBook;
using texttest::textDocument;

TEST(TextMarkupTest, MarksMadeFromASelectionCoverEachWordAndKeepTheText) {
  // Two words far enough apart to stay two pieces of the selection.
  TextBook text(textDocument({{{{72, 700, 12, "Hello"}, {140, 700, 12, "world"}}}}));
  const std::unique_ptr<CTextSelection> selection = text.engine().SelectText(1, true, false, {0, 0}, {1, 5});
  ASSERT_TRUE(selection);
  ASSERT_EQ(selection->GetPieceCount(), 2);
  const DRect bounds = selection->GetBoundingBox();
  auto highlight = CVeltoHighlightAnnot::CreateFromSelection(*selection, 70, 710, 180, 695);
  auto underline = CVeltoUnderlineAnnot::CreateFromSelection(*selection, 70, 710, 180, 695);
  auto strike = CVeltoStrikeOutAnnot::CreateFromSelection(*selection, 70, 710, 180, 695);
  // The element type is spelled out because the three pointers have different classes and no
  // common type could be deduced.
  for (CVeltoTextMarkupAnnot* mark :
       std::initializer_list<CVeltoTextMarkupAnnot*>{highlight.get(), underline.get(), strike.get()}) {
    EXPECT_EQ(mark->wordBoxes.size(), 2u);
    EXPECT_EQ(mark->version, 2);
    // The rectangle comes from the selection's bounds, not from the corner points 70, 710, 180,
    // 695 passed above.
    EXPECT_NEAR(mark->rect.x1, bounds.x1, 0.01);
    EXPECT_NEAR(mark->rect.x2, bounds.x2, 0.01);
    EXPECT_NEAR(mark->rect.y2, bounds.y2, 0.01);
    EXPECT_GT(mark->wordBoxes[0].vy, 0);  // across the line, upwards
    EXPECT_GT(mark->wordBoxes[0].hx, 0);
    // A text mark refuses to be moved, as it belongs to its words.
    EXPECT_FALSE(mark->Offset(1, 1));
  }
  EXPECT_EQ(highlight->markedText, "Hello world");
  EXPECT_EQ(underline->markedText, "Hello world");
  EXPECT_EQ(strike->markedText, "");
  ASSERT_EQ(strike->markLines.size(), 2u);
  const TWordBox& box = strike->wordBoxes[0];
  // The strikeout runs at half the height of the box and the underline at a tenth: for a box 12
  // high, that is 6 and 1.2 above its base.
  EXPECT_NEAR(strike->markLines[0].y1, box.y + box.vy / 2, 0.01);
  EXPECT_NEAR(underline->markLines[0].y1, box.y + box.vy / 10, 0.01);

  // Read back from its record, a highlight finds its text again when first drawn.
  highlight->page = 1;
  // The record does not carry the text, so the mark starts empty and has to find it through the
  // book's context in Draw().
  const std::unique_ptr<CVeltoAnnotation> back = CVeltoAnnotManager::CreateFromXML(highlight->SaveToXMLString());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->markedText, "");
  QImage image(200, 200, QImage::Format_RGB32);
  QPainter painter(&image);
  back->Draw(text.book().GetAnnotationContext(), painter, nullptr, 0, false);
  EXPECT_EQ(back->markedText, "Hello world");
}

TEST(TextMarkupTest, EarlyRecordsKeepOneRectanglePerWord) {
  const QString record = QStringLiteral(
      "<Annotation type=\"1\" version=\"%1\" bbox=\"1,2,3,4\"><TextHighlight x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\">"
      "<Rect x1=\"10\" y1=\"20\" x2=\"40\" y2=\"32\"/><Rect x1=\"50\" y1=\"20\" x2=\"90\" y2=\"32\"/>"
      "</TextHighlight></Annotation>");
  // At version 1 the word rectangles are kept and their union, x 10 to 90 and y 20 to 32, replaces
  // the bbox of 1,2,3,4.
  const std::unique_ptr<CVeltoAnnotation> early = CVeltoAnnotManager::CreateFromXML(record.arg(1));
  const auto& highlight = dynamic_cast<const CVeltoHighlightAnnot&>(*early);
  EXPECT_EQ(highlight.legacyRects.size(), 2u);
  EXPECT_EQ(highlight.rect, (DRect{10, 20, 90, 32}));
  // The same record at version 2 drops those rectangles and takes its bbox as it stands.
  const std::unique_ptr<CVeltoAnnotation> later = CVeltoAnnotManager::CreateFromXML(record.arg(2));
  EXPECT_TRUE(dynamic_cast<const CVeltoHighlightAnnot&>(*later).legacyRects.empty());
  EXPECT_EQ(later->rect, (DRect{1, 2, 3, 4}));
}

TEST(TextMarkupTest, QuadPointsFollowTheEdgeSide) {
  // The arguments are the edge's start, its end and then the point. This edge rises by only 0.0005
  // over 10, and a point above it still counts as left.
  EXPECT_TRUE(PointLeftOfEdge(0, 0, 10, 0.0005, 5, 1));
  EXPECT_FALSE(PointLeftOfEdge(0, 0, 10, 0, 5, -1));
  EXPECT_TRUE(PointLeftOfEdge(0, 10, 0, 0, 1, 5));  // downwards: the left is +x
  // The corners are given anticlockwise from the bottom left; the flag decides whether the result
  // starts at the left or the right side.
  const std::array<DPoint, 4> word = {DPoint{0, 0}, DPoint{10, 0}, DPoint{10, 5}, DPoint{0, 5}};
  const std::array<DPoint, 4> ordered = OrderQuadPoints(word, false);
  EXPECT_EQ(ordered[0].y, 5);  // top-left first
  EXPECT_EQ(ordered[3].x, 10);
  EXPECT_EQ(OrderQuadPoints(word, true)[0].x, 10);
}

TEST(TextMarkupTest, TheTitleNamesTheAuthorAndTheLocalTime) {
  CVeltoAnnotation annotation;
  annotation.author = "Kim";
  // Built from local time and shown in local time, the expected title holds in any zone.
  annotation.modifiedTime = QDateTime(QDate(2015, 3, 1), QTime(9, 5), Qt::LocalTime).toSecsSinceEpoch();
  EXPECT_EQ(annotation.GetTitle(), "[Kim][2015-03-01 09:05]");
  EXPECT_FALSE(CVeltoAnnotation().author.isEmpty());
}

}  // namespace
