/*
 * Checks how article threads and their beads are read from a PDF, both from the document's list of
 * threads and from the beads of a single page. Each test reserves object numbers first, because
 * threads and beads refer to one another in circles, then fills in the objects and reads them
 * through a BuilderTable. Beads are compared by object number, which shows at once which were kept
 * and in what order.
 */
#include "engine/core/articles/articles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/builder_table.h"
#include "support/error_recorder.h"
#include "support/pdf_builder.h"

namespace {

std::string ref(int num) { return std::to_string(num) + " 0 R"; }

std::vector<int> beadNumbers(const Article& article) {
  std::vector<int> numbers;
  for (int i = 0; i < article.getNumBeads(); ++i) numbers.push_back(article.getBead(i)->getNum());
  return numbers;
}

// Two pages and the threads of a test, written into one file.
struct Threads {
  // The members depend on their order: the pages are written into pdf, and pageNumbers then uses
  // the numbers they were given.
  PdfBuilder pdf;
  int page1 = pdf.object("<< /Type /Page >>");
  int page2 = pdf.object("<< /Type /Page >>");
  std::map<int, int> pageNumbers{{page1, 1}, {page2, 2}};
  // Captures this, so a Threads object must stay where it was made. A page that is not in the map
  // gives 0, which stands for no page.
  PageNumberLookup pageOf = [this](Ref ref) {
    auto it = pageNumbers.find(ref.num);
    return it == pageNumbers.end() ? 0 : it->second;
  };
};

TEST(Articles, ReadsTheDocumentsThreadsAlongTheirBeads) {
  Threads doc;
  PdfBuilder& pdf = doc.pdf;
  const int thread = pdf.reserve(), bad = pdf.reserve();
  const int b1 = pdf.reserve(), b2 = pdf.reserve(), b3 = pdf.reserve(), lone = pdf.reserve();
  pdf.object(thread, "<< /Type /Thread /F " + ref(b1) + " /I << /Title (Story) /Author (Me) /Pages 3 / (x) >> >>");
  pdf.object(b1, "<< /T " + ref(thread) + " /N " + ref(b2) + " /P " + ref(doc.page1) + " /R [200 700 100 600] >>");
  pdf.object(b2, "<< /T " + ref(thread) + " /N " + ref(b3) + " /R [0 0 10 10] >>");  // no page
  pdf.object(b3, "<< /T " + ref(thread) + " /N " + ref(b1) + " /P " + ref(doc.page2) + " /R [1 2 (x) 4] >>");
  pdf.object(bad, "<< /F " + ref(lone) + " >>");
  pdf.object(lone, "<< /T " + ref(bad) + " /N " + ref(lone) + " /P " + ref(doc.page1) + " /R [1 2 3] >>");
  // The first entry is a good thread. The second has one bead, whose rectangle has three numbers
  // instead of four, so it ends up without beads and is left out. The last two are a dictionary
  // written in place and a reference to an object that does not exist; neither becomes an article.
  const int threads = pdf.object("[" + ref(thread) + " " + ref(bad) + " << /F " + ref(b1) + " >> 99 0 R]");
  BuilderTable table(pdf);

  ErrorRecorder errors;
  const Articles articles(table.fetch(threads), &table, doc.pageOf);
  EXPECT_EQ(errors.messages(), (std::vector<std::string>{"Bad page number for bead", "Bad bounding box for bead",
                                                         "Bad bead reference for article"}));
  ASSERT_EQ(articles.getNumArticles(), 1);
  const Article& article = *articles.getArticle(0);
  EXPECT_EQ(article.getNum(), thread);
  // b2 is dropped for its missing page, but its N link is still followed, or b3 would be lost too.
  EXPECT_EQ(beadNumbers(article), (std::vector<int>{b1, b3}));
  // Of the four entries in I, the number under Pages and the string under an empty name are left
  // out.
  ASSERT_EQ(article.getInfo().getLength(), 2);
  EXPECT_EQ(*article.getInfo().lookup("Title"), "Story");
  EXPECT_EQ(*article.getInfo().lookup("Author"), "Me");

  const ArticleBead& first = *article.getBead(0);
  // The corners are stored as 200 700 100 600 and come back sorted, lower left first.
  EXPECT_EQ(first.getRect(), (DRect{100, 600, 200, 700}));
  EXPECT_EQ(first.getPage(), 1);
  EXPECT_EQ(first.getArticle(), &article);
  // Here 1 2 (x) 4 is first read as 1 2 0 4, and sorting the x values 1 and 0 then gives 0 2 1 4.
  EXPECT_EQ(article.getBead(1)->getRect(), (DRect{0, 2, 1, 4}));  // an entry that is no number counts as 0
  EXPECT_EQ(article.getBead(1)->getPage(), 2);

  EXPECT_EQ(articles.findArticle(thread), 0);
  // A thread that lost its beads cannot be found either, although its object exists.
  EXPECT_EQ(articles.findArticle(bad), -1);
  EXPECT_EQ(articles.findBead(b3), article.getBead(1));
  EXPECT_EQ(articles.findBead(b2), nullptr);
  EXPECT_EQ(article.findBead(b3), 1);
  EXPECT_EQ(article.findBead(b2), -1);
  EXPECT_EQ(article.getBead(-1), nullptr);
  EXPECT_EQ(article.getBead(2), nullptr);
  EXPECT_EQ(articles.getArticle(1), nullptr);
}

TEST(Articles, ABeadChainThatLoopsElsewhereYieldsEachBeadOnce) {
  Threads doc;
  PdfBuilder& pdf = doc.pdf;
  const int thread = pdf.reserve(), b1 = pdf.reserve(), b2 = pdf.reserve(), b3 = pdf.reserve();
  const std::string page = " /P " + ref(doc.page1) + " /R [0 0 1 1]";
  pdf.object(thread, "<< /F " + ref(b1) + " >>");
  pdf.object(b1, "<< /N " + ref(b2) + page + " >>");
  pdf.object(b2, "<< /N " + ref(b3) + page + " >>");
  // The chain runs b1, b2, b3, b2 and does not come back to b1. A walk that stopped only at the
  // first bead would go round for ever, so beads already seen have to end it as well.
  pdf.object(b3, "<< /N " + ref(b2) + page + " >>");
  const int threads = pdf.object("[" + ref(thread) + "]");
  BuilderTable table(pdf);

  const Articles articles(table.fetch(threads), &table, doc.pageOf);
  ASSERT_EQ(articles.getNumArticles(), 1);
  EXPECT_EQ(beadNumbers(*articles.getArticle(0)), (std::vector<int>{b1, b2, b3}));
  EXPECT_EQ(Articles(Object::null(), &table, doc.pageOf).getNumArticles(), 0);
}

TEST(Articles, GathersAPagesBeadsByThread) {
  Threads doc;
  PdfBuilder& pdf = doc.pdf;
  const int story = pdf.reserve(), other = pdf.reserve();
  const int s1 = pdf.reserve(), s2 = pdf.reserve(), o1 = pdf.reserve(), o2 = pdf.reserve(), lost = pdf.reserve();
  pdf.object(story, "<< /I << /Title (Story) >> /F " + ref(s1) + " >>");
  pdf.object(other, "<< /I << /Title (Other) >> /F " + ref(o1) + " >>");
  pdf.object(s1, "<< /T " + ref(story) + " /R [0 0 1 1] >>");
  pdf.object(s2, "<< /T " + ref(story) + " /R [2 2 3 3] >>");
  // A bead without T belongs to the thread that its V chain leads to.
  pdf.object(o1, "<< /T " + ref(other) + " /V " + ref(o2) + " /R [0 0 5 5] >>");
  pdf.object(o2, "<< /V " + ref(o1) + " /R [5 5 9 9] >>");
  // Previous beads that come round without naming a thread: the bead is dropped.
  const int l2 = pdf.reserve();
  pdf.object(lost, "<< /V " + ref(l2) + " /R [0 0 1 1] >>");
  pdf.object(l2, "<< /V " + ref(lost) + " >>");
  // Story comes first because s2 is the first bead listed, and s1 joins it later, after s2,
  // although the thread itself starts at s1. o2 finds its thread through o1, but o1 is not in this
  // array and so is not in the article. The plain number 5 is passed over.
  const int beads = pdf.object("[" + ref(s2) + " " + ref(o2) + " " + ref(lost) + " " + ref(s1) + " 5]");
  BuilderTable table(pdf);

  const Articles articles = Articles::fromPageBeads(table.fetch(beads), &table, 7);
  ASSERT_EQ(articles.getNumArticles(), 2);
  const Article& first = *articles.getArticle(0);
  EXPECT_EQ(first.getNum(), story);
  EXPECT_EQ(*first.getInfo().lookup("Title"), "Story");
  EXPECT_EQ(beadNumbers(first), (std::vector<int>{s2, s1}));
  // The beads have no P entry; their page is the number passed to fromPageBeads.
  EXPECT_EQ(first.getBead(0)->getPage(), 7);
  EXPECT_EQ(articles.getArticle(1)->getNum(), other);
  EXPECT_EQ(beadNumbers(*articles.getArticle(1)), (std::vector<int>{o2}));
  // Ref 0 0 is the answer for a bead whose thread cannot be found.
  EXPECT_EQ(ArticleBead::threadOf(table.fetch(lost), &table), (Ref{0, 0}));
}

}  // namespace
