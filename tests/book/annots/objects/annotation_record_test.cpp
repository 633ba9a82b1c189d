/*
 * Writes annotations to their XML record, reads them back and checks which fields survive and
 * which return to defaults. The main test runs a table with one row for each type code: it sets
 * the common fields, lets the row set those of its class, saves, has the manager create a new
 * object from the text, and compares. The other tests fix the written form of numbers and colours,
 * the choice of class and layout by record version, the limits on widths, and what an object keeps
 * when a record is malformed or belongs to another class.
 */
#include <gtest/gtest.h>

#include <functional>

#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/icon_annots.h"
#include "book/annots/objects/ink_annot.h"
#include "book/annots/objects/line_annot.h"
#include "book/annots/objects/redact_annot.h"
#include "book/annots/objects/stamp_annot.h"
#include "book/annots/objects/text_markup_annots.h"
#include "book/core/xml/xml_doc.h"
#include "engine/core/geometry/number_limits.h"

namespace {

// The caller owns the parsed document, so the returned node can still be read after this function
// ends.
XmlNode recordOf(CVeltoAnnotation& annotation, CXMLDoc& xml) {
  return xml.LoadXMLWide(annotation.SaveToXMLString()).DocumentElement();
}

TEST(AnnotationRecordTest, NumbersAndColoursAreWrittenAsStoredRecordsHaveThem) {
  auto rectangle = CVeltoRectangleAnnot::Create(10.25, 20.5, 110.125, 70, 2);
  // Red is the low byte of a colour, so 255 is written as 255,0,0.
  rectangle->color = 255;
  // 2147483653 is above the largest signed 32-bit number, so a time that passed through an int on
  // the way would come back changed. The shift is done in 64 bits for the same reason.
  rectangle->creationTime = (std::int64_t{1} << 31) + 5;  // after 2038
  rectangle->modifiedTime = 1425200700;
  CXMLDoc xml;
  const CXMLElement record(recordOf(*rectangle, xml));
  EXPECT_EQ(record.GetAttrString("bbox"), "10.250,20.500,110.125,70.000");
  EXPECT_EQ(record.GetAttrString("color"), "255,0,0");
  EXPECT_EQ(record.GetAttrString("fillcolor"), "-1,-1,-1");
  EXPECT_EQ(record.GetAttrString("mtime"), "1425200700");
  EXPECT_TRUE(rectangle->SaveToXMLString().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

  const std::unique_ptr<CVeltoAnnotation> back = CVeltoAnnotManager::CreateFromXML(rectangle->SaveToXMLString());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->creationTime, (std::int64_t{1} << 31) + 5);
  EXPECT_EQ(back->color, 255u);
  // A class without fill writes none and reads none back.
  auto line = CVeltoLineAnnot::Create(0, 0, 10, 10, 1);
  line->fillColor = 0x00FF00;
  CXMLDoc lineXml;
  EXPECT_FALSE(CXMLElement(recordOf(*line, lineXml)).Node().Attribute("fillcolor"));
}

// One object of a class with its fields set, and the check that a copy read back from its record has them.
struct RoundTrip {
  int code;
  std::function<void(CVeltoAnnotation&)> set;
  // gtest's ASSERT macros return from the function they stand in, so a check must return void, and
  // a failed one ends that row's check while the loop goes on.
  std::function<void(const CVeltoAnnotation&)> check;
};

// The cast is to a reference, so an object of the wrong class throws std::bad_cast instead of
// being read as something it is not.
template <typename T>
const T& as(const CVeltoAnnotation& a) {
  return dynamic_cast<const T&>(a);
}

TEST(AnnotationRecordTest, EveryClassComesBackAsItselfWithWhatItsRecordCarries) {
  const std::vector<RoundTrip> trips = {
      {1,
       [](CVeltoAnnotation& a) {
         auto& h = dynamic_cast<CVeltoHighlightAnnot&>(a);
         h.version = 2;
         h.selectionPoints = {1, 2, 3, 4};
         // Of the six numbers in a box, the fourth reads back as vy and the fifth as hx.
         h.wordBoxes = {{10, 20, 0, 12, 30, 0}, {50, 20, 0, 12, 25, 0}};
       },
       [](const CVeltoAnnotation& a) {
         const auto& h = as<CVeltoHighlightAnnot>(a);
         EXPECT_EQ(h.selectionPoints, (std::array<int, 4>{1, 2, 3, 4}));
         ASSERT_EQ(h.wordBoxes.size(), 2u);
         EXPECT_DOUBLE_EQ(h.wordBoxes[1].hx, 25);
         EXPECT_DOUBLE_EQ(h.wordBoxes[0].vy, 12);
       }},
      {2,
       [](CVeltoAnnotation& a) {
         auto& n = dynamic_cast<CVeltoStickyNoteAnnot&>(a);
         n.anchorX = 100, n.anchorY = 200, n.iconNumber = 3, n.iconWidth = 24, n.hotSpotX = 2;
       },
       [](const CVeltoAnnotation& a) {
         const auto& n = as<CVeltoStickyNoteAnnot>(a);
         EXPECT_EQ(n.anchorX, 100);
         EXPECT_EQ(n.iconNumber, 3);
         EXPECT_EQ(n.iconWidth, 24);
         EXPECT_EQ(n.hotSpotX, 2);
       }},
      {3, [](CVeltoAnnotation& a) { a.SetShapeRect(1, 2, 300, 400), a.SetLineWidth(3); },
       [](const CVeltoAnnotation& a) {
         EXPECT_EQ(a.GetShapeRect(), (DRect{1, 2, 300, 400}));
         EXPECT_EQ(a.GetLineWidth(), 3);
         EXPECT_EQ(a.GetRect(), (DRect{1, 2, 300, 400}));
       }},
      {4,
       [](CVeltoAnnotation& a) {
         dynamic_cast<CVeltoPolylineAnnot&>(a).vertices = {{1, 2}, {3, 4}, {5, 6}};
         a.SetLineWidth(2);
       },
       [](const CVeltoAnnotation& a) {
         ASSERT_EQ(as<CVeltoPolylineAnnot>(a).vertices.size(), 3u);
         EXPECT_EQ(as<CVeltoPolylineAnnot>(a).GetVertex(2)->y, 6);
         // Vertex numbers start at 0 here, unlike in hit answers, and one past the end gives a
         // null result.
         EXPECT_FALSE(as<CVeltoPolylineAnnot>(a).GetVertex(3));
         EXPECT_EQ(a.version, 3);
       }},
      {5,
       [](CVeltoAnnotation& a) {
         auto& u = dynamic_cast<CVeltoUnderlineAnnot&>(a);
         u.version = 2;
         u.wordBoxes = {{10, 20, 0, 12, 30, 0}};
         // The mark fits the box above: it runs from x = 10 to 10 + 30 = 40, at y = 20 + 0.1 * 12
         // = 21.2. The strikeout row further down uses half the height instead: 20 + 0.5 * 12 =
         // 26.
         u.markLines = {{10, 21.2, 40, 21.2}};
       },
       [](const CVeltoAnnotation& a) {
         const auto& u = as<CVeltoUnderlineAnnot>(a);
         ASSERT_EQ(u.wordBoxes.size(), 1u);
         ASSERT_EQ(u.markLines.size(), 1u);
         EXPECT_DOUBLE_EQ(u.markLines[0].y2, 21.2);
       }},
      {6, [](CVeltoAnnotation& a) { a.SetShapeRect(100, 200, 50, 20), a.fillColor = 0x0000FF; },
       [](const CVeltoAnnotation& a) {
         EXPECT_EQ(a.GetShapeRect(), (DRect{100, 200, 50, 20}));
         // The shape rectangle keeps its corners in the order they were given, while GetRect puts
         // the smaller x and y first.
         EXPECT_EQ(a.GetRect(), (DRect{50, 20, 100, 200}));
         EXPECT_EQ(a.fillColor, 0x0000FF);
       }},
      {7, [](CVeltoAnnotation& a) { a.SetShapeRect(10.25, 1, 20, 2), a.SetLineWidth(0.5); },
       [](const CVeltoAnnotation& a) {
         EXPECT_EQ(a.GetShapeRect().x1, 10.25);
         EXPECT_EQ(a.GetLineWidth(), 0.5);
       }},
      {8,
       [](CVeltoAnnotation& a) {
         auto& ink = dynamic_cast<CVeltoInkAnnot&>(a);
         ink.AddStroke(std::vector<TFPoint>{{1, 1}, {2, 2}});
         ink.AddStroke(std::vector<TFPoint>{{5, 5}, {6, 6}, {7, 7}});
       },
       [](const CVeltoAnnotation& a) {
         ASSERT_EQ(as<CVeltoInkAnnot>(a).strokes.size(), 2u);
         EXPECT_EQ(as<CVeltoInkAnnot>(a).strokes[1].size(), 3u);
       }},
      {9,
       [](CVeltoAnnotation& a) {
         auto& s = dynamic_cast<CVeltoStrikeOutAnnot&>(a);
         s.wordBoxes = {{10, 20, 0, 12, 30, 0}};
         s.markLines = {{10, 26, 40, 26}};
       },
       [](const CVeltoAnnotation& a) {
         EXPECT_EQ(as<CVeltoStrikeOutAnnot>(a).wordBoxes.size(), 1u);
         EXPECT_EQ(as<CVeltoStrikeOutAnnot>(a).markLines.size(), 1u);
       }},
      {1010,
       [](CVeltoAnnotation& a) {
         auto& t = dynamic_cast<CVeltoFreeTextAnnot&>(a);
         t.textColor = 0x00FF00, t.fontSize = 9.5, t.SetShapeRect(1, 2, 3, 4);
         GString font("Courier");
         t.SetFontName(&font);
       },
       [](const CVeltoAnnotation& a) {
         const auto& t = as<CVeltoFreeTextAnnot>(a);
         // Code 1010 is a free text object in its typewriter variant, and the record must carry
         // that difference, not just the type.
         EXPECT_TRUE(t.typewriter);
         EXPECT_EQ(t.GetVariant(), 1);
         EXPECT_EQ(t.textColor, 0x00FF00u);
         EXPECT_EQ(t.fontSize, 9.5);
         EXPECT_FALSE(t.fontName);  // not part of the record
       }},
      {11,
       [](CVeltoAnnotation& a) {
         auto& s = dynamic_cast<CVeltoStampAnnot&>(a);
         s.imageFile = "/pictures/stamp one.png", s.stampRotation = 30, s.SetShapeRect(5, 6, 7, 8);
       },
       [](const CVeltoAnnotation& a) {
         const auto& s = as<CVeltoStampAnnot>(a);
         EXPECT_EQ(s.imageFile, "/pictures/stamp one.png");
         EXPECT_EQ(s.GetShapeRect(), (DRect{5, 6, 7, 8}));
         EXPECT_EQ(s.stampRotation, 0);  // the transform lives in memory only
       }},
      {12,
       [](CVeltoAnnotation& a) {
         dynamic_cast<CVeltoFileAttachAnnot&>(a).fileName = "notes.txt";
         a.SetShapeRect(1, 1, 11, 11);
       },
       [](const CVeltoAnnotation& a) {
         // The record of a file attachment holds neither its file name nor its shape rectangle, so
         // both come back empty although they were set.
         EXPECT_EQ(as<CVeltoFileAttachAnnot>(a).fileName, "");
         EXPECT_EQ(a.GetShapeRect(), DRect{});
       }},
      {13,
       [](CVeltoAnnotation& a) {
         auto& r = dynamic_cast<CVeltoRedactAnnot&>(a);
         r.markFontSize = 14, r.overlayText = "gone", r.repeat = false, r.markTextColor = 0xFF;
         r.SetShapeRect(100, 100, 200, 50);
       },
       [](const CVeltoAnnotation& a) {
         const auto& r = as<CVeltoRedactAnnot>(a);
         EXPECT_EQ(r.markFontSize, 14);
         EXPECT_EQ(r.overlayText, "gone");
         EXPECT_FALSE(r.repeat);
         EXPECT_EQ(r.markColor, -1);
         EXPECT_EQ(r.markTextColor, 0xFFu);
         // The y values are put in order, but without the 1-point margin that a redaction from
         // newRedactAnnot shows in the hit tests.
         EXPECT_EQ(r.GetRect(), (DRect{100, 50, 200, 100}));
       }},
  };
  for (const RoundTrip& trip : trips) {
    SCOPED_TRACE(trip.code);
    std::unique_ptr<CVeltoAnnotation> made = CVeltoAnnotManager::CreateAnnotation(trip.code);
    ASSERT_TRUE(made);
    made->page = 7;
    // Three different bytes, so that swapped colour channels would show.
    made->color = 0x123456;
    made->opacity = 42;
    // The ampersand here and the angle brackets in the subject must be escaped in the record, or
    // the text would not parse back to the same strings.
    made->author = "Kim & Lee";
    made->subject = "a <subject>";
    made->contents = "note text";
    made->popupOpen = true;
    made->popupX = 12.5, made->popupY = 40, made->popupWidth = 200, made->popupHeight = 90;
    made->rect = {1, 2, 300, 400};
    made->SetBorderStyle(3);
    made->SetLineEnding(2, 0);
    made->flags = 0x44;
    made->name = "NM1";
    // The row's own setter runs after the common fields, so its rectangle, width and version are
    // the ones that get saved.
    trip.set(*made);
    const QString record = made->SaveToXMLString();
    const std::unique_ptr<CVeltoAnnotation> back = CVeltoAnnotManager::CreateFromXML(record);
    ASSERT_TRUE(back);
    // typeid compares the exact class; a dynamic_cast would also accept a derived one.
    EXPECT_EQ(typeid(*back), typeid(*made));
    EXPECT_EQ(back->type, made->type);
    EXPECT_EQ(back->page, 7);
    EXPECT_EQ(back->color, 0x123456u);
    EXPECT_EQ(back->opacity, 42);
    EXPECT_EQ(back->author, "Kim & Lee");
    EXPECT_EQ(back->subject, "a <subject>");
    EXPECT_TRUE(back->popupOpen);
    EXPECT_EQ(back->popupX, 12.5);
    EXPECT_EQ(back->popupWidth, 200);
    EXPECT_EQ(back->creationTime, made->creationTime);
    // Not in the record: note text, dashes, endings, flags, name.
    EXPECT_EQ(back->contents, "");
    EXPECT_EQ(back->GetBorderStyle(), 0);
    EXPECT_EQ(back->GetLineEnding(0), 0);
    EXPECT_EQ(back->flags, annot_flag::kPrint);
    EXPECT_EQ(back->name, "");
    trip.check(*back);
  }
}

TEST(AnnotationRecordTest, TypeFourIsInkInOldRecordsAndAPolylineFromVersionThree) {
  const auto make = [](const char* version) {
    return QStringLiteral(
               "<Annotation type=\"4\" version=\"%1\"><Polyline linewidth=\"2\"><Point x=\"1\" y=\"2\"/>"
               "<Point x=\"3\" y=\"4\"/><Point x=\"5\" y=\"6\"/></Polyline></Annotation>")
        .arg(version);
  };
  // The texts "10" and "" are both read as old versions: the first does not count as a number
  // above 3, and a missing version does not mean the newest.
  for (const char* version : {"1", "10", ""}) {
    const std::unique_ptr<CVeltoAnnotation> ink = CVeltoAnnotManager::CreateFromXML(make(version));
    ASSERT_TRUE(dynamic_cast<CVeltoInkAnnot*>(ink.get())) << version;
    // The object takes the ink type although the record says 4, and the whole polyline becomes one
    // stroke of three points.
    EXPECT_EQ(ink->type, annot_type::kInk);
    ASSERT_EQ(dynamic_cast<CVeltoInkAnnot&>(*ink).strokes.size(), 1u);
    EXPECT_EQ(dynamic_cast<CVeltoInkAnnot&>(*ink).strokes[0].size(), 3u);
  }
  const std::unique_ptr<CVeltoAnnotation> polyline = CVeltoAnnotManager::CreateFromXML(make("3"));
  ASSERT_TRUE(dynamic_cast<CVeltoPolylineAnnot*>(polyline.get()));
  EXPECT_EQ(dynamic_cast<CVeltoPolylineAnnot&>(*polyline).vertices.size(), 3u);
  CXMLDoc xml;
  EXPECT_EQ(CXMLElement(recordOf(*polyline, xml)).GetAttrString("version"), "3");
  // A polyline of the factory reads back as a polyline too.
  std::unique_ptr<CVeltoAnnotation> fresh = CVeltoAnnotManager::CreateAnnotation(4);
  EXPECT_TRUE(dynamic_cast<CVeltoPolylineAnnot*>(CVeltoAnnotManager::CreateFromXML(fresh->SaveToXMLString()).get()));
}

// A record's huge or non-numeric widths come in held, as a file's do.
TEST(AnnotationRecordTest, HugeLineWidthsOfARecordComeInHeld) {
  const auto make = [](const char* version, const char* width) {
    return QStringLiteral(
               "<Annotation type=\"4\" version=\"%1\"><Polyline linewidth=\"%2\"><Point x=\"1\" y=\"2\"/>"
               "<Point x=\"3\" y=\"4\"/></Polyline></Annotation>")
        .arg(version, width);
  };
  struct Case {
    const char* width;
    double held;
  };
  // Widths beyond the limit come back as exactly the limit, with their sign, so a plain comparison
  // works. A nan must become 0: it compares unequal to everything, itself included, and would
  // defeat an ordinary range check.
  for (const Case c : {Case{"1e300", kMaxDocumentSize}, Case{"-1e300", -kMaxDocumentSize}, Case{"nan", 0}}) {
    // Version 1 makes an ink object and version 3 a polyline, so both ways of reading the width
    // are covered.
    for (const char* version : {"1", "3"}) {
      const std::unique_ptr<CVeltoAnnotation> read = CVeltoAnnotManager::CreateFromXML(make(version, c.width));
      ASSERT_TRUE(read) << c.width;
      EXPECT_EQ(read->GetLineWidth(), c.held) << c.width << " " << version;
    }
  }
}

TEST(AnnotationRecordTest, EarlyInkRecordsAreWrittenInTheFormTheirStrokesNeed) {
  CVeltoInkAnnot ink({});
  // Version 1 is the layout with a single Polyline element directly under the annotation.
  ink.version = 1;
  CXMLDoc empty;
  const XmlNode none = recordOf(ink, empty);
  ASSERT_TRUE(none.ChildElement("Polyline"));  // no stroke: an empty polyline
  EXPECT_EQ(CXMLElement(none.ChildElement("Polyline")).GetAttrString("linewidth"), "1.000");
  EXPECT_TRUE(none.ChildElement("Polyline").SelectNodes("Point").empty());

  ink.AddStroke(std::vector<TFPoint>{{1, 1}, {2, 2}});
  ink.AddStroke(std::vector<TFPoint>{{3, 3}});
  CXMLDoc two;
  const XmlNode record = recordOf(ink, two);
  // One Polyline element cannot keep two strokes apart, so the record moves up to version 2, which
  // wraps a Polyline per stroke in an Ink element and states their count. A stroke of a single
  // point still counts as one.
  EXPECT_EQ(CXMLElement(record).GetAttrString("version"), "2");
  EXPECT_EQ(record.SelectNodes("Ink/Polyline").size(), 2u);
  EXPECT_EQ(CXMLElement(record.ChildElement("Ink")).GetAttrInt("polylines"), 2);
}

TEST(AnnotationRecordTest, MalformedTextLeavesTheObjectAsItWas) {
  CVeltoEllipseAnnot ellipse(1, 2, 3, 4, 1);
  ellipse.author = "before";
  // The text breaks off with tags still open, after an author that could already have been taken
  // over. The parse has to fail as a whole before any field is changed.
  EXPECT_EQ(ellipse.LoadFromXMLString("<Annotation type=\"7\" page=\"3\"><Author>after"), -1);
  EXPECT_EQ(ellipse.author, "before");
  // Well-formed text with another root element gives 0, which callers can tell from the -1 of a
  // parse failure and the 1 of success.
  EXPECT_EQ(ellipse.LoadFromXMLString("<Other/>"), 0);
  EXPECT_EQ(ellipse.LoadFromXMLString("<Annotation type=\"7\" page=\"3\"><Author>after</Author></Annotation>"), 1);
  EXPECT_EQ(ellipse.author, "after");
  EXPECT_EQ(ellipse.GetRect(), (DRect{1, 2, 3, 4}));  // no bbox, no class element: kept
  // An unknown type code gives a null pointer, so callers must check before they use the result.
  EXPECT_FALSE(CVeltoAnnotManager::CreateFromXML("<Annotation type=\"99\"/>"));
}

TEST(AnnotationRecordTest, AnotherClassReadingARecordOfTheTypeLendsOnlyTheCommonStyle) {
  // A record names its type; read into an object of another class, the object takes that type code.
  for (const int type : {annot_type::kRedaction, annot_type::kFreeText}) {
    // The object stays a rectangle in memory while its type field says redaction or free text, so
    // the type code alone does not prove which class it is.
    CVeltoRectangleAnnot rectangle(0, 0, 10, 10, 1);
    ASSERT_EQ(rectangle.LoadFromXMLString(QStringLiteral("<Annotation type=\"%1\" opacity=\"40\"/>").arg(type)), 1);
    ASSERT_EQ(rectangle.type, type);
    const std::unique_ptr<CVeltoAnnotation> target = CVeltoAnnotManager::CreateAnnotation(type);
    ASSERT_TRUE(target);
    // CopyFrom must go by the real class of its source. A static cast chosen by the type code
    // would read redaction or free text fields that a rectangle does not have.
    EXPECT_EQ(target->CopyFrom(&rectangle), 1);
    EXPECT_EQ(target->opacity, 40);
    if (const auto* redaction = dynamic_cast<const CVeltoRedactAnnot*>(target.get())) {
      // These are the target's own defaults, left alone by the copy; for free text the same holds
      // for the font size of 12.
      EXPECT_EQ(redaction->overlayText, "X");
      EXPECT_TRUE(redaction->repeat);
    } else {
      EXPECT_DOUBLE_EQ(dynamic_cast<const CVeltoFreeTextAnnot&>(*target).fontSize, 12.0);
    }
  }
}

}  // namespace
