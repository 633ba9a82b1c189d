#include "engine/core/edit/outline/outline_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "edit_session.h"
#include "engine/annot/action/link_actions.h"
#include "engine/annot/action/link_dest.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/edit/outline/outline.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/dict.h"
#include "engine/core/text/text_string.h"
#include "support/error_recorder.h"
#include "support/pdf_builder.h"

namespace {

// Three pages (objects 3 to 5) and the catalog's "Outlines" as object 6 with body outlines; items are further
// objects as (number, body).
std::string outlineSource(const std::string& outlines, const std::vector<std::pair<int, std::string>>& items = {}) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 6 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
  for (int page = 3; page <= 5; ++page) pdf.object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  pdf.object(6, outlines);
  for (const auto& [num, body] : items) pdf.object(num, body);
  pdf.xrefTable(1);
  return pdf.bytes();
}

std::string titleText(const Object& title) {
  std::string text;
  for (const char16_t c : textStringToWide(title.getString())) text.push_back(static_cast<char>(c));
  return text;
}

// Reads the outline's dictionaries as another reader would, checking every link on the way: each item's Parent,
// Prev and Next, each level's First and Last, and each Count. The answer shows the titles in order with their
// pages after "@" and an item's count and kids after it: "B@2 A@1(2)[G@3 A2@3]".
class OutlineDescription {
 public:
  explicit OutlineDescription(PDFDoc& doc) : doc_(doc), xref_(doc.getXRef()) {}

  std::string describe() {
    const Object ref = xref_->fetch(xref_->getRootNum(), xref_->getRootGen()).dictLookupNF("Outlines");
    if (ref.isNull()) return "none";
    EXPECT_TRUE(ref.isIndirect());
    const Object outlines = ref.fetch(xref_);
    std::string text;
    const int visible = level(ref, outlines, text, 0);
    EXPECT_EQ(outlines.dictLookup("Count").getInt(), visible);
    return text;
  }

 private:
  // The level's text; answers the number of items it shows when open.
  int level(const Object& parentRef, const Object& parent, std::string& text, int depth) {
    EXPECT_LT(depth, 20);
    const Object first = parent.dictLookupNF("First"), last = parent.dictLookupNF("Last");
    Object prev = Object::null(), current = first;
    int visible = 0;
    for (int guard = 0; current.isIndirect() && guard < 100; ++guard) {
      const Object item = current.fetch(xref_);
      EXPECT_EQ(refOf(item.dictLookupNF("Parent")).num, refOf(parentRef).num);
      EXPECT_EQ(refOf(item.dictLookupNF("Prev")).num, refOf(prev).num);
      if (visible > 0) text += ' ';
      text += titleText(item.dictLookup("Title"));
      const Object dest = item.dictLookup("A").dictLookup("D");
      if (dest.isArray()) {
        const Object page = dest.arrayGetNF(0);
        text += "@" + std::to_string(doc_.getCatalog()->findPage(refOf(page).num, refOf(page).gen));
      }
      ++visible;
      if (item.dictLookupNF("First").isIndirect()) {
        std::string kids;
        const int below = level(current, item, kids, depth + 1);
        const int count = item.dictLookup("Count").getInt();
        EXPECT_EQ(std::abs(count), below) << text;
        text += "(" + std::to_string(count) + ")[" + kids + "]";
        if (count > 0) visible += count;
      } else {
        EXPECT_FALSE(item.dictLookupNF("Last").isIndirect());
        EXPECT_FALSE(item.dictLookup("Count").isInt()) << text;
      }
      prev = current;
      current = item.dictLookupNF("Next");
    }
    EXPECT_EQ(refOf(last).num, refOf(prev).num);
    return visible;
  }

  PDFDoc& doc_;
  XRef* xref_;
};

std::string describeReopened(const std::string& bytes) {
  auto doc = openMemoryDocument(bytes);
  EXPECT_TRUE(doc->isOk());
  EXPECT_FALSE(doc->getXRef()->wasReconstructed());
  return OutlineDescription(*doc).describe();
}

// The engine's own reading of the outline, kids opened, in the same notation: the page after "@" is where the
// item's parsed action goes.
std::string describeItems(PDFDoc& doc, const OutlineItemList& items) {
  std::string text;
  for (const auto& item : items) {
    if (!text.empty()) text += ' ';
    text += item->getTitle() ? titleText(Object::string(*item->getTitle())) : "?";
    if (const auto* goTo = dynamic_cast<const LinkGoTo*>(item->getAction()); goTo && goTo->getDest()) {
      const Ref page = goTo->getDest()->getPageRef();
      text += "@" + std::to_string(doc.getCatalog()->findPage(page.num, page.gen));
    }
    if (item->hasKids()) {
      text += "(" + std::to_string(item->getCount()) + ")[" + describeItems(doc, item->getKids()) + "]";
    }
  }
  return text;
}

class OutlineRoundTrip : public ::testing::TestWithParam<SaveMode> {};

TEST_P(OutlineRoundTrip, ItemsInsertedIntoAnEmptyOutlineThenMovedRenamedAndDeletedReopenLinked) {
  EditSession session(outlineSource("<< /Type /Outlines /Count 0 >>"), GetParam());
  OutlineEditor editor(&session.doc(), &session.writer());
  OutlineItem* alpha = editor.insertItem(nullptr, 0, u"Alpha", 1);
  OutlineItem* gamma = editor.insertItem(nullptr, 10000, u"Gamma", 3);
  OutlineItem* beta = editor.insertItem(nullptr, 1, u"Beta", 2);
  ASSERT_TRUE(alpha && beta && gamma);
  OutlineItem* a1 = editor.insertItem(alpha, 0, u"A1", 2);
  ASSERT_NE(editor.insertItem(alpha, 5, u"A2", 99), nullptr);  // a page out of range goes to page 1
  EXPECT_EQ(OutlineDescription(session.doc()).describe(), "Alpha@1(2)[A1@2 A2@1] Beta@2 Gamma@3");

  EXPECT_EQ(editor.moveItem(gamma, alpha, 1), 1);
  EXPECT_EQ(editor.moveItem(beta, nullptr, 0), 1);
  EXPECT_EQ(editor.setItemTitle(alpha, u"Alpha \u00e9t\u00e9"), 1);
  EXPECT_EQ(editor.deleteItem(a1), 1);
  const std::string expected = "Beta@2 Alpha \xe9t\xe9@1(2)[Gamma@3 A2@1]";
  EXPECT_EQ(OutlineDescription(session.doc()).describe(), expected);
  EXPECT_EQ(describeItems(session.doc(), session.doc().getOutline()->getItems()), expected);

  const std::string saved = session.save();
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(describeReopened(saved), expected);
  if (auto verdict = qpdfAccepts(session.lastPath())) {
    EXPECT_TRUE(*verdict);
  }
  auto reopened = openMemoryDocument(saved);
  EXPECT_EQ(describeItems(*reopened, reopened->getOutline()->getItems()), expected);

  // The writer stays with the document: later edits reach the dictionary made by the first insertion.
  EXPECT_EQ(editor.deleteItem(beta), 1);
  ASSERT_NE(editor.insertItem(alpha, 0, u"Zeta", 3), nullptr);
  const std::string again = session.save();
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(describeReopened(again), "Alpha \xe9t\xe9@1(3)[Zeta@3 Gamma@3 A2@1]");
  if (auto verdict = qpdfAccepts(session.lastPath())) {
    EXPECT_TRUE(*verdict);
  }
}

TEST_P(OutlineRoundTrip, DeletingEveryItemTakesTheOutlineOutAndANewInsertionMakesItAgain) {
  EditSession session(outlineSource("<< /Type /Outlines /First 7 0 R /Last 7 0 R /Count 1 >>",
                                    {{7, "<< /Title (Only) /Parent 6 0 R >>"}}),
                      GetParam());
  OutlineEditor editor(&session.doc(), &session.writer());
  ASSERT_EQ(session.doc().getOutline()->getItems().size(), 1u);
  EXPECT_EQ(editor.deleteItem(session.doc().getOutline()->getItems()[0].get()), 1);
  EXPECT_TRUE(session.doc().getOutline()->getItems().empty());
  EXPECT_EQ(session.doc().getOutline()->getRef().num, 0);
  EXPECT_EQ(OutlineDescription(session.doc()).describe(), "none");
  const std::string emptied = session.save();
  EXPECT_EQ(describeReopened(emptied), "none");

  OutlineItem* fresh = editor.insertItem(nullptr, 0, u"Fresh", 2);
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(editor.insertItem(fresh, 0, u"Kid", 3), nullptr);
  const std::string saved = session.save();
  EXPECT_EQ(describeReopened(saved), "Fresh@2(1)[Kid@3]");
  if (auto verdict = qpdfAccepts(session.lastPath())) {
    EXPECT_TRUE(*verdict);
  }
}

INSTANTIATE_TEST_SUITE_P(BothWriters, OutlineRoundTrip, ::testing::Values(SaveMode::kIncremental, SaveMode::kFull),
                         [](const auto& info) { return std::string(saveModeName(info.param)); });

// A closed parent P (object 7) with one kid K (object 8) and an open item Q (object 9) with one kid R (object 10).
std::string parentsSource() {
  return outlineSource("<< /Type /Outlines /First 7 0 R /Last 9 0 R /Count 3 >>",
                       {{7, "<< /Title (P) /Parent 6 0 R /Next 9 0 R /First 8 0 R /Last 8 0 R /Count -1 >>"},
                        {8, "<< /Title (K) /Parent 7 0 R >>"},
                        {9, "<< /Title (Q) /Parent 6 0 R /Prev 7 0 R /First 10 0 R /Last 10 0 R /Count 1 >>"},
                        {10, "<< /Title (R) /Parent 9 0 R >>"}});
}

TEST(OutlineEditorTest, CountsFollowOpenAndClosedParents) {
  EditSession session(parentsSource(), SaveMode::kIncremental);
  OutlineEditor editor(&session.doc(), &session.writer());
  const OutlineItemList& top = session.doc().getOutline()->getItems();
  ASSERT_EQ(top.size(), 2u);
  OutlineItem* p = top[0].get();
  OutlineItem* q = top[1].get();
  EXPECT_EQ(session.doc().getOutline()->getTotalCount(), 3);

  // Below the closed P nothing above it changes; below the open Q the top-level count grows.
  ASSERT_NE(editor.insertItem(p, 1, u"K2", 1), nullptr);
  EXPECT_EQ(OutlineDescription(session.doc()).describe(), "P(-2)[K K2@1] Q(1)[R]");
  ASSERT_NE(editor.insertItem(q->getKids()[0].get(), 0, u"R1", 2), nullptr);
  EXPECT_EQ(OutlineDescription(session.doc()).describe(), "P(-2)[K K2@1] Q(2)[R(1)[R1@2]]");

  // The only kid's deletion takes First, Last and Count out of its parent, and its key out of the book's table.
  OutlineItem* r = q->getKids()[0].get();
  editor.itemKeys().add(r->getKids()[0]->getRef().num + OutlineEditor::kItemKeyBase, 1);
  editor.itemKeys().add(r->getRef().num + OutlineEditor::kItemKeyBase, 2);
  EXPECT_EQ(editor.deleteItem(r->getKids()[0].get()), 1);
  EXPECT_FALSE(r->hasKids());
  EXPECT_EQ(editor.itemKeys().getLength(), 1);
  EXPECT_EQ(OutlineDescription(session.doc()).describe(), "P(-2)[K K2@1] Q(1)[R]");
  const std::string saved = session.save();
  EXPECT_EQ(describeReopened(saved), "P(-2)[K K2@1] Q(1)[R]");
}

TEST(OutlineEditorTest, MovesIntoTheItemOrBelowItAndMovesThatChangeNothingAreRefused) {
  EditSession session(parentsSource(), SaveMode::kIncremental);
  OutlineEditor editor(&session.doc(), &session.writer());
  const OutlineItemList& top = session.doc().getOutline()->getItems();
  OutlineItem* p = top[0].get();
  OutlineItem* q = top[1].get();
  OutlineItem* r = q->getKids()[0].get();
  EXPECT_EQ(editor.moveItem(q, q, 0), 0);
  EXPECT_EQ(editor.moveItem(q, r, 0), 0);
  EXPECT_EQ(editor.moveItem(p, nullptr, 0), 0);
  EXPECT_EQ(editor.moveItem(p, nullptr, 1), 0);  // before the item that follows it: where it is
  EXPECT_EQ(session.writer().objectCount(), 0);

  // Same level, past the end: P follows Q.
  EXPECT_EQ(editor.moveItem(p, nullptr, 2), 1);
  EXPECT_EQ(OutlineDescription(session.doc()).describe(), "Q(1)[R] P(-1)[K]");
  // Another level: the closed P's kid moves under R, which opens.
  EXPECT_EQ(editor.moveItem(p->getKids()[0].get(), r, 0), 1);
  EXPECT_EQ(OutlineDescription(session.doc()).describe(), "Q(2)[R(1)[K]] P");
  EXPECT_EQ(describeReopened(session.save()), "Q(2)[R(1)[K]] P");
}

TEST(OutlineEditorTest, ItemListsThatComeBackReportTheLoopAndShowEachItemOnce) {
  ErrorRecorder errors;
  // The last item's Next leads back to the first.
  auto circle = openMemoryDocument(outlineSource("<< /Type /Outlines /First 7 0 R /Last 8 0 R /Count 2 >>",
                                                 {{7, "<< /Title (A) /Parent 6 0 R /Next 8 0 R >>"},
                                                  {8, "<< /Title (B) /Parent 6 0 R /Prev 7 0 R /Next 7 0 R >>"}}));
  EXPECT_EQ(describeItems(*circle, circle->getOutline()->getItems()), "A B");
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Loop detected in outline item list"});

  // The outline dictionary lists itself as its item: its kids would be itself again, without end.
  errors.clear();
  auto self = openMemoryDocument(
      outlineSource("<< /Type /Outlines /Title (Self) /Parent 6 0 R /First 6 0 R /Last 6 0 R /Count 1 >>"));
  const OutlineItemList& items = self->getOutline()->getItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0]->getKids().empty());
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Loop detected in outline item list"});
}

TEST(OutlineEditorTest, ADirectOutlineReadsAsEmptyAndEditingNeedsAWriter) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines << /First 4 0 R /Last 4 0 R /Count 1 >> >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  pdf.object(4, "<< /Title (Lost) /Parent 1 0 R >>");
  pdf.xrefTable(1);
  auto doc = openMemoryDocument(pdf.bytes());
  EXPECT_TRUE(doc->getOutline()->getItems().empty());
  OutlineEditor editor(doc.get(), nullptr);
  EXPECT_EQ(editor.insertItem(nullptr, 0, u"X", 1), nullptr);
}

}  // namespace
