/*
 * Exercises NameTree insertion and lookup on trees written as small PDF sources and opened in an
 * EditSession, which joins the document to a writer. A test takes the root from EmbeddedFiles,
 * inserts keys and then reads the tree back in two ways: the key order through EmbeddedFiles, and
 * the stored Limits from the node dictionaries fetched through the xref. Both show the edits
 * without a save. Objects 1 to 3 are the catalog, page tree and page in these sources, so tree
 * nodes take higher numbers.
 */
#include "engine/core/edit/names/name_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../edit_session.h"
#include "engine/core/edit/attachments/embedded_files.h"
#include "engine/core/object/dict.h"
#include "engine/core/text/text_string.h"
#include "support/pdf_builder.h"

namespace {

// Narrows each character to one byte, which is enough for keys up to U+00FF: U+00E9 becomes the
// byte E9 that the expected strings contain. Higher characters would lose their upper bits.
std::string text(const GString& string) {
  std::string out;
  for (const char16_t c : textStringToWide(string)) out.push_back(static_cast<char>(c));
  return out;
}

// A one-page document whose catalog's Names dictionary is names; objects are further (number, body) pairs.
std::string namesSource(const std::string& names, const std::vector<std::pair<int, std::string>>& objects) {
  // The bodies in objects must not reuse the numbers 1 to 3, and the catalog has to stay object 1
  // because the xref table is told so below.
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R /Names " + names + " >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  for (const auto& [num, body] : objects) pdf.object(num, body);
  pdf.xrefTable(1);
  return pdf.bytes();
}

// Asks for the keys one index at a time, so a wrong count or a wrong index lookup shows up here as
// well as a wrong order.
std::string keysOf(EmbeddedFiles& files) {
  std::string keys;
  for (int i = 0; i < files.getCount(); ++i) keys += (i ? " " : "") + text(*files.getName(i));
  return keys;
}

std::string limitsOf(EditSession& session, int num) {
  // Fetches the node anew, so the answer reflects the dictionary as it stands after the insertion.
  // A node without Limits, such as a root, gives "none".
  const Object limits = session.doc().getXRef()->fetch(num, 0).dictLookup("Limits");
  if (!limits.isArray()) return "none";
  return text(limits.arrayGet(0).getString()) + "-" + text(limits.arrayGet(1).getString());
}

// Root 6 has one kid, 9, over the leaves 7 (a, c) and 8 (m, p).
std::string twoLevelTree() {
  return namesSource("<< /EmbeddedFiles 6 0 R >>", {{6, "<< /Kids [9 0 R] >>"},
                                                    {9, "<< /Limits [(a) (p)] /Kids [7 0 R 8 0 R] >>"},
                                                    {7, "<< /Limits [(a) (c)] /Names [(a) 1 (c) 2] >>"},
                                                    {8, "<< /Limits [(m) (p)] /Names [(m) 3 (p) 4] >>"}});
}

// In the cases, leafA is object 7, leafM object 8 and middle object 9. Limits widen only where the
// new key falls outside them: f goes to the end of leaf 7, turning a-c into a-f, while the middle
// node's a-p already covers it. With z, both leaf 8 and the middle node grow.
TEST(NameTreeTest, InsertionKeepsKeysSortedAndWidensTheLimitsOnThePath) {
  const struct {
    const char16_t* key;
    const char* keys;
    const char* leafA;
    const char* leafM;
    const char* middle;
  } cases[] = {
      {u"b", "a b c m p", "a-c", "m-p", "a-p"},                // inside a leaf
      {u"0", "0 a c m p", "0-c", "m-p", "0-p"},                // before everything: first in the first leaf
      {u"z", "a c m p z", "a-c", "m-z", "a-z"},                // after everything
      {u"f", "a c f m p", "a-f", "m-p", "a-p"},                // between leaves: the end of the earlier one
      {u"c", "a c c m p", "a-c", "m-p", "a-p"},                // an equal key stays, the new one follows it
      {u"\u00e9", "a c m p \xe9", "a-c", "m-\xe9", "a-\xe9"},  // compared as characters
  };
  for (const auto& c : cases) {
    // A new session for each case keeps the keys of earlier cases out of the tree.
    EditSession session(twoLevelTree(), SaveMode::kIncremental);
    EmbeddedFiles files(&session.doc(), nullptr, &session.writer());
    const auto root = files.getRoot();
    ASSERT_TRUE(root);
    EXPECT_TRUE(NameTree::insert(session.writer(), *root, c.key, Object::integer(9)).isInt());
    EXPECT_EQ(keysOf(files), c.keys);
    EXPECT_EQ(limitsOf(session, 7), c.leafA) << c.keys;
    EXPECT_EQ(limitsOf(session, 8), c.leafM) << c.keys;
    EXPECT_EQ(limitsOf(session, 9), c.middle) << c.keys;
    EXPECT_EQ(limitsOf(session, 6), "none");
  }
}

TEST(NameTreeTest, CountsAndIndexesWalkLeavesInOrderAndEndOnKidsThatLeadBack) {
  // The root lists itself among its kids, and the last leaf lists the first one again.
  EditSession session(
      namesSource("<< /EmbeddedFiles 6 0 R >>", {{6, "<< /Kids [7 0 R 8 0 R 9 0 R 6 0 R] >>"},
                                                 {7, "<< /Limits [(a) (b)] /Names [(a) 1 (b) 2] >>"},
                                                 {8, "<< /Limits [(c) (d)] /Names [(c) 3 (d) 4] >>"},
                                                 {9, "<< /Limits [(e) (f)] /Names [(e) 5 (f) 6] /Kids [7 0 R] >>"}}),
      SaveMode::kIncremental);
  EmbeddedFiles files(&session.doc(), nullptr, &session.writer());
  // Three leaves with two pairs each; the root's link to itself and the last leaf's link to object
  // 7 add nothing.
  EXPECT_EQ(files.getCount(), 6);
  int counter = 0;
  NameTreeEntry entry;
  // Indexes 0 and 1 lie in object 7 and 2 and 3 in object 8, so index 4 is the first pair of
  // object 9, and position counts within that leaf.
  ASSERT_TRUE(files.findByIndex(counter, 4, entry));
  EXPECT_EQ(text(entry.key), "e");
  EXPECT_EQ(entry.value.getInt(), 5);
  EXPECT_EQ(entry.position, 0);
  // The search changes counter, so it is set back to 0 before the next one. Index 6 is one past
  // the last key.
  EXPECT_FALSE(files.findByIndex(counter = 0, 6, entry));
  EXPECT_TRUE(NameTree::insert(session.writer(), *files.getRoot(), u"g", Object::integer(7)).isInt());
  EXPECT_EQ(keysOf(files), "a b c d e f g");
  EXPECT_EQ(limitsOf(session, 9), "e-g");
}

TEST(NameTreeTest, ADirectRootAndDirectValuesAreEditedThroughTheCatalog) {
  EditSession session(namesSource("<< /EmbeddedFiles << /Names [(b) << /Type /Filespec /F (b.txt) >>] >> >>", {}),
                      SaveMode::kFull);
  EmbeddedFiles files(&session.doc(), nullptr, &session.writer());
  const auto root = files.getRoot();
  ASSERT_TRUE(root);
  // The three keys land after, before and behind the existing b, which covers both ends and the
  // middle of a single leaf that has no Limits.
  for (const char16_t* key : {u"c", u"a", u"bb"}) {
    EXPECT_TRUE(NameTree::insert(session.writer(), *root, key, Object::integer(1)).isInt());
  }
  EXPECT_EQ(keysOf(files), "a b bb c");
  // A search by file name looks into the values.
  const GString fileName("b.txt");
  int counter = 0;
  NameTreeEntry entry;
  // The key a sorts first and holds a plain integer, so the search has to pass a value without a
  // file name before it reaches b at index 1.
  ASSERT_TRUE(NameTree::findByName(session.writer(), *root, nullptr, &fileName, nullptr, entry, counter));
  EXPECT_EQ(text(entry.key), "b");
  EXPECT_EQ(counter, 1);
  // Nothing was copied out of the catalog.
  EXPECT_EQ(session.writer().findObject(1)->state, XEditObj::kModified);
  // A kid written directly into its parent's Kids array.
  EditSession kids(
      namesSource("<< /EmbeddedFiles 6 0 R >>", {{6, "<< /Kids [<< /Limits [(a) (c)] /Names [(a) 1 (c) 2] >>] >>"}}),
      SaveMode::kIncremental);
  // This kid has no object number of its own, so its new pair and its upper limit, now d instead
  // of c, have to end up inside object 6.
  EmbeddedFiles kidFiles(&kids.doc(), nullptr, &kids.writer());
  EXPECT_TRUE(NameTree::insert(kids.writer(), *kidFiles.getRoot(), u"d", Object::integer(3)).isInt());
  EXPECT_EQ(keysOf(kidFiles), "a c d");
  const Object kid = kids.doc().getXRef()->fetch(6, 0).dictLookup("Kids").arrayGet(0);
  EXPECT_EQ(text(kid.dictLookup("Limits").arrayGet(1).getString()), "d");

  // Saves the first session, not kids, as a complete new file, and the four keys must come back in
  // the same order.
  EditSession reopened(session.save(), SaveMode::kIncremental);
  EmbeddedFiles saved(&reopened.doc(), nullptr, &reopened.writer());
  EXPECT_EQ(keysOf(saved), "a b bb c");
}

}  // namespace
