/*
 * Asks annotations built in memory what HitTest answers for a window pixel: a handle or point
 * number, or codes such as annot_hit::kInside and annot_hit::kMiss. The fake book maps the page to
 * the window; at resolution 72 a point is a pixel, so page distances are hit distances. Window y
 * runs down and page y runs up, so the larger y of a shape is its upper edge on screen. A table
 * covers the plain shapes, and later tests cover what is peculiar to a class, such as packed point
 * numbers or turned corners.
 */
#include <gtest/gtest.h>

#include <limits>

#include "book/annots/objects/icon_annots.h"
#include "book/annots/objects/ink_annot.h"
#include "book/annots/objects/line_annot.h"
#include "book/annots/objects/redact_annot.h"
#include "book/annots/objects/shape_annots.h"
#include "book/annots/objects/stamp_annot.h"
#include "fake_annotation_book.h"

namespace {

using annottest::FakeAnnotationBook;

// A page point as the fake book's window shows it at 72 pixels per inch: one point, one pixel.
QPoint at(double x, double y) { return {static_cast<int>(x), static_cast<int>(FakeAnnotationBook::kPageHeight - y)}; }

struct Hit {
  const char* what;
  // A factory rather than an object: rows are copied out of the initializer list, which a
  // unique_ptr member would not allow.
  std::function<std::unique_ptr<CVeltoAnnotation>()> make;
  QPoint point;
  int expected;
};

TEST(AnnotationHitTest, EachShapeAnswersItsHandlesOutlineAndMiddle) {
  FakeAnnotationBook book;
  book.resolution = 72;
  // The inner lambda copies fill and toggle because it runs in the loop below, after this call has
  // returned.
  const auto rectangle = [](int fill, bool toggle) {
    return [=] {
      auto r = CVeltoRectangleAnnot::Create(100, 100, 300, 300, 1);
      r->fillColor = fill;
      r->toggleLayer = toggle;
      return std::unique_ptr<CVeltoAnnotation>(std::move(r));
    };
  };
  // With height 100 the centre is (200, 150) and the radii are 100 and 50, so (271, 185) is on the
  // outline: 0.71² + 0.7² is about 0.99. Height 0 leaves a flat line at y = 100, where 3 pixels
  // off hits and 7 misses.
  const auto ellipse = [](double height) {
    return
        [=] { return std::unique_ptr<CVeltoAnnotation>(CVeltoEllipseAnnot::Create(100, 100, 300, 100 + height, 2)); };
  };
  // The middle shows at window pixel (200, 600). An offset of (7, 7) is square to the line and 9.9
  // pixels long; (8, 9) lies 17 / sqrt(2) = 12.02 pixels off.
  const auto line = [] { return std::unique_ptr<CVeltoAnnotation>(CVeltoLineAnnot::Create(100, 100, 300, 300, 1)); };
  const auto locked = [] {
    auto a = CVeltoAnnotation::Create();
    a->rect = {100, 100, 200, 200};
    a->flags |= annot_flag::kReadOnly | annot_flag::kLocked;
    return a;
  };
  // Rectangle corners are numbered clockwise on screen from the upper left: 0 is (100, 300), 2 is
  // (300, 100).
  const std::vector<Hit> hits = {
      {"unfilled middle", rectangle(-1, false), at(200, 200), annot_hit::kMiss},
      {"outline", rectangle(-1, false), at(150, 100), annot_hit::kInside},
      {"corner (x1, y1) of the window", rectangle(-1, false), at(100, 300), 0},
      {"corner 1", rectangle(-1, false), at(300, 300), 1},
      {"corner 2", rectangle(-1, false), at(300, 100), 2},
      {"corner 3", rectangle(-1, false), at(100, 100), 3},
      {"filled middle", rectangle(0xFF, false), at(200, 200), annot_hit::kInside},
      {"toggle layer middle", rectangle(-1, true), at(200, 200), annot_hit::kInside},
      {"ellipse outline", ellipse(100), at(271, 185), annot_hit::kInside},
      {"ellipse top, a handle", ellipse(100), at(200, 200), 4},
      {"ellipse centre", ellipse(100), at(200, 150), annot_hit::kMiss},
      {"flat ellipse along its line", ellipse(0), at(150, 103), annot_hit::kInside},
      {"flat ellipse off its line", ellipse(0), at(150, 93), annot_hit::kMiss},
      // A 1-pixel line at 45 degrees: 10 pixels off its middle hits, 12 misses.
      {"10 from the line", line, QPoint(200 + 7, 600 + 7), annot_hit::kInside},
      {"12 from the line", line, QPoint(200 + 8, 600 + 9), annot_hit::kMiss},
      {"start point", line, at(102, 102), annot_hit::kFirstPoint},
      {"end point", line, at(298, 299), annot_hit::kSecondPoint},
      {"read-only and locked", locked, at(150, 150), annot_hit::kMiss},
  };
  for (const Hit& hit : hits) {
    std::unique_ptr<CVeltoAnnotation> annotation = hit.make();
    EXPECT_EQ(annotation->HitTest(book, hit.point), hit.expected) << hit.what;
  }

  // Both ends near the point: the start wins.
  auto shortLine = CVeltoLineAnnot::Create(100, 100, 103, 100, 1);
  EXPECT_EQ(shortLine->HitTest(book, at(101, 100)), annot_hit::kFirstPoint);
  // One lock alone still hits but does not move.
  auto readOnly = CVeltoAnnotation::Create();
  readOnly->rect = {100, 100, 200, 200};
  readOnly->flags |= annot_flag::kReadOnly;
  // The left edge is at x = 100: 4 pixels outside still counts, 6 does not.
  EXPECT_EQ(readOnly->HitTest(book, at(96, 150)), annot_hit::kInside);
  EXPECT_EQ(readOnly->HitTest(book, at(94, 150)), annot_hit::kMiss);
  EXPECT_FALSE(readOnly->Offset(5, 5));
  EXPECT_EQ(readOnly->GetRect(), (DRect{100, 100, 200, 200}));
}

TEST(AnnotationHitTest, InkPointsAnswerTheirStrokeAndIndex) {
  FakeAnnotationBook book;
  book.resolution = 72;
  auto ink = CVeltoInkAnnot::Create(std::vector<TFPoint>{{100, 100}, {150, 100}, {200, 100}});
  ink->AddStroke(std::vector<TFPoint>{{100, 200}, {150, 200}, {200, 200}});
  // A point's answer holds the stroke number in the high 16 bits and the point number in the low
  // 16, both from 1: 0x10003 is stroke 1, point 3. A polyline answers as stroke 1.
  EXPECT_EQ(ink->HitTest(book, at(200, 100)), 0x10003);
  EXPECT_EQ(ink->HitTest(book, at(201, 201)), 0x20003);
  EXPECT_EQ(ink->HitTest(book, at(125, 203)), annot_hit::kInside);
  EXPECT_EQ(ink->HitTest(book, at(125, 150)), annot_hit::kMiss);

  CVeltoPolylineAnnot polyline(std::vector<TFPoint>{{100, 100}, {200, 100}, {200, 200}});
  EXPECT_EQ(polyline.HitTest(book, at(200, 199)), 0x10003);
  EXPECT_EQ(polyline.HitTest(book, at(150, 104)), annot_hit::kInside);
}

TEST(AnnotationHitTest, AStickyNoteIconKeepsItsPixelSizeAtEveryZoom) {
  // The 36-point rectangle would be 48 pixels wide at 96 and 192 at 384, so a 42-pixel icon at
  // both cannot be scaled from it.
  for (float resolution : {96.0f, 384.0f}) {
    FakeAnnotationBook book;
    book.resolution = resolution;
    auto note = CVeltoStickyNoteAnnot::Create(100, 200);
    EXPECT_EQ(note->GetRect(), (DRect{100, 200, 136, 236}));
    QRect icon;
    note->GetIconRect(book, &icon);
    EXPECT_EQ(icon.size(), QSize(42, 42)) << resolution;
    const QPoint left = icon.topLeft() + QPoint(0, 20);
    EXPECT_EQ(note->HitTest(book, left - QPoint(5, 0)), annot_hit::kInside);
    EXPECT_EQ(note->HitTest(book, left - QPoint(6, 0)), annot_hit::kMiss);
  }
}

TEST(AnnotationHitTest, ATurnedDragPieceMissesTheCornersItLeavesOut) {
  FakeAnnotationBook book;
  book.resolution = 72;
  auto piece = CVeltoStampAnnot::Create(100, 100, 300, 300, 1);
  piece->dragPiece = true;
  EXPECT_FALSE(piece->IsResizable());
  EXPECT_EQ(piece->HitTest(book, at(103, 297)), 0);  // a corner of the upright piece
  // The square turns about (200, 200). Its old corner is 137 pixels out on a diagonal where the
  // turned edge is now only 100 out; a new corner stands 100 * sqrt(2) = 141 above the centre,
  // about 3 pixels from the last point tested.
  piece->pieceAngle = 45;
  EXPECT_EQ(piece->HitTest(book, at(103, 297)), annot_hit::kMiss);
  EXPECT_EQ(piece->HitTest(book, at(200, 200)), annot_hit::kInside);
  EXPECT_GE(piece->HitTest(book, at(200, 338)), 0);  // a corner of the turned square
}

TEST(AnnotationHitTest, AMovedFileAttachmentAnswersItsCornersWhereItNowIs) {
  FakeAnnotationBook book;
  book.resolution = 72;
  auto attachment = CVeltoFileAttachAnnot::Create(100, 100, 140, 140);
  attachment->flags |= annot_flag::kReadOnly;
  EXPECT_TRUE(attachment->Offset(100, 0));  // moves whatever its flags
  EXPECT_EQ(attachment->GetShapeRect(), (DRect{200, 100, 240, 140}));
  EXPECT_EQ(attachment->HitTest(book, at(200, 140)), 0);
  EXPECT_EQ(attachment->HitTest(book, at(240, 100)), 2);
  EXPECT_EQ(attachment->HitTest(book, at(220, 120)), annot_hit::kInside);
  EXPECT_EQ(attachment->HitTest(book, at(120, 120)), annot_hit::kMiss);
}

TEST(AnnotationHitTest, RedactionsLetClicksThroughTheirMiddleOnlyWithoutFill) {
  FakeAnnotationBook book;
  book.resolution = 72;
  auto redaction = newRedactAnnot(100, 100, 200, 50);
  // The corners come in with y falling from 100 to 50; the rectangle is in order and 1 point
  // larger on each side.
  EXPECT_EQ(redaction->GetRect(), (DRect{99, 49, 201, 101}));
  EXPECT_EQ(redaction->opacity, 50);
  EXPECT_EQ(redaction->overlayText, "X");
  EXPECT_EQ(redaction->HitTest(book, at(150, 75)), annot_hit::kInside);
  // -1 means no fill, which leaves the outline to hit: (130, 51) is 1 pixel from the lower edge at
  // y = 50.
  redaction->fillColor = -1;
  EXPECT_EQ(redaction->HitTest(book, at(150, 75)), annot_hit::kMiss);
  EXPECT_EQ(redaction->HitTest(book, at(130, 51)), annot_hit::kInside);
}

TEST(AnnotationHitTest, AbsurdWidthsAndSizesInARecordStopAtTheirLimits) {
  FakeAnnotationBook book;
  book.resolution = 72;
  const QString popup = QStringLiteral("<Popup show=\"Y\" w=\"1e12\" h=\"-1e12\"/>");
  auto line = CVeltoLineAnnot::Create(0, 0, 1, 1, 1);
  ASSERT_EQ(
      line->LoadFromXMLString(QStringLiteral("<Annotation type=\"3\" page=\"1\" bbox=\"100,100,300,300\">") + popup +
                              QStringLiteral("<Line linewidth=\"1e300\"><Point x=\"100\" y=\"100\"/>"
                                             "<Point x=\"300\" y=\"300\"/></Line></Annotation>")),
      1);
  // 1e12 does not fit an int, and converting such a double directly is undefined in C++, so the
  // value must be held at the limit first.
  EXPECT_EQ(line->popupWidth, std::numeric_limits<int>::max());
  EXPECT_EQ(line->popupHeight, std::numeric_limits<int>::min());
  // This pixel is 80 / sqrt(2) = 57 from the line, far beyond the 12 that misses a 1-pixel line,
  // so the huge width must have counted.
  EXPECT_EQ(line->HitTest(book, at(200, 120)), annot_hit::kInside);
  auto ink = CVeltoInkAnnot::Create(std::vector<TFPoint>{{100, 100}, {300, 300}});
  ink->SetLineWidth(1e300);
  EXPECT_GE(ink->HitTest(book, at(200, 200)), 0);
}

}  // namespace
