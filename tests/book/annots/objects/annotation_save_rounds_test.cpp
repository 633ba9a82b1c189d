// Many saves in a row: each reopening of the file adds annotations and saves them as one more update, and nothing
// that an earlier update held is lost or hidden.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/ink_annot.h"
#include "book/annots/objects/shape_annots.h"
#include "book/core/facade/pdf_book.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/graphics/font/config/global_params.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"
#include "support/book/gui_application.h"
#include "support/book/small_book_context.h"

namespace {

constexpr int kRounds = 10;
constexpr int kWidth = 600;
constexpr int kHeight = 800;

bool runs(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

struct Placed {
  std::string name;
  int page;
  DRect rect;
};

// A square on page 1 and an ink stroke on page 2, each in a cell of its own for this save.
std::vector<Placed> addPair(CPDFBook& book, int save) {
  const double x = 20 + 70 * (save % 8), y = kHeight - 60 - 70 * (save / 8);
  const DRect rect{x, y, x + 40, y + 40};
  std::vector<Placed> placed;
  auto square = CVeltoAnnotManager::CreateAnnotation(annot_type::kRectangle);
  static_cast<CVeltoShapeAnnot&>(*square).shapeRect = rect;
  auto ink = CVeltoAnnotManager::CreateAnnotation(annot_type::kInk);
  static_cast<CVeltoInkAnnot&>(*ink).strokes = {{{x, y}, {x + 40, y + 40}}, {{x, y + 40}, {x + 40, y}}};
  int page = 1;
  for (auto* object : {square.get(), ink.get()}) {
    object->rect = rect;
    object->page = page;
    object->color = 0xFF0000;
    object->SetLineWidth(3);
    object->name = QStringLiteral("save-%1-page-%2").arg(save).arg(page);
    EXPECT_GT(book.GetAnnotList()->AddAnnotation(*object, 0, 0), 0) << object->name.toStdString();
    placed.push_back({object->name.toStdString(), page, rect});
    ++page;
  }
  return placed;
}

// The offset after each "startxref" of the file, with where that keyword stands and where the update before it
// began (just after the previous "%%EOF").
struct Section {
  std::size_t updateStart;
  std::size_t keyword;
  std::size_t offset;
};

std::vector<Section> sectionsOf(const std::string& bytes) {
  std::vector<Section> sections;
  std::size_t updateStart = 0;
  for (std::size_t at = bytes.find("startxref"); at != std::string::npos; at = bytes.find("startxref", at + 1)) {
    sections.push_back({updateStart, at, std::strtoull(bytes.c_str() + at + 9, nullptr, 10)});
    const std::size_t end = bytes.find("%%EOF", at);
    updateStart = end == std::string::npos ? bytes.size() : end + 5;
  }
  return sections;
}

// Names of the annotations on each page, read as the book reads them.
std::vector<std::set<std::string>> listed(const std::string& path) {
  PDFDoc doc{GString(path)};
  EXPECT_TRUE(doc.isOk());
  CPDFAnnotList list;
  list.Attach(nullptr, &doc);
  SmallBookContext context;
  context.setPageCount(doc.getNumPages());
  std::vector<std::set<std::string>> names(static_cast<std::size_t>(doc.getNumPages()));
  for (int page = 1; page <= doc.getNumPages(); ++page) {
    CVeltoAnnotManager manager;
    manager.LoadPageAnnotations(&context, page, list);
    for (int k = 0; k < manager.GetCount(); ++k) {
      names[static_cast<std::size_t>(page - 1)].insert(manager.GetAt(k)->name.toStdString());
    }
  }
  list.Detach();
  return names;
}

// Another renderer draws something inside the rectangle of each annotation.
void expectDrawn(const std::string& path, const std::vector<Placed>& placed) {
  for (int page = 1; page <= 2; ++page) {
    const std::string png = path + "." + std::to_string(page) + ".png";
    ASSERT_TRUE(runs("mutool draw -r 72 -o " + png + " " + path + " " + std::to_string(page)));
    const QImage image(QString::fromStdString(png));
    std::filesystem::remove(png);
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    for (const Placed& p : placed) {
      if (p.page != page) continue;
      bool drawn = false;
      for (int y = static_cast<int>(kHeight - p.rect.y2); y < static_cast<int>(kHeight - p.rect.y1) && !drawn; ++y) {
        for (int x = static_cast<int>(p.rect.x1); x < static_cast<int>(p.rect.x2) && !drawn; ++x) {
          drawn = (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        }
      }
      EXPECT_TRUE(drawn) << p.name;
    }
  }
}

class AnnotationSaveRoundsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { booktest::ensureGuiApplication(); }
  void SetUp() override {
    previous_ = globalParams;
    if (!previous_) globalParams = &params_;
  }
  void TearDown() override { globalParams = previous_; }

  booktest::BookSurroundings surroundings_;
  FakeBookWindow window_;
  FakeBookPrompts prompts_;
  GlobalParams params_{"/nonexistent/config"};
  GlobalParams* previous_ = nullptr;
};

TEST_F(AnnotationSaveRoundsTest, TenRoundsOfAnnotatingAndSavingKeepEveryEarlierRound) {
  if (!runs("qpdf --version") || !runs("mutool -v")) GTEST_SKIP() << "qpdf and mutool check the saved file";
  const QString file = surroundings_.path("rounds.pdf");
  const std::string path = file.toStdString();
  ASSERT_TRUE(booktest::writeFile(file, booktest::pagesDocument(2, kWidth, kHeight)));
  std::vector<Placed> placed;
  int saves = 0;
  std::string previous = booktest::readFile(file);
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    {
      std::unique_ptr<CPDFBook> book = CPDFBook::Create(nullptr);
      book->SetPrompts(&prompts_);
      book->GetView()->SetWindow(&window_);
      ASSERT_NE(book->OpenFile(file), 0);
      // One round saves twice before it closes: the second save writes that session's update again, whole.
      for (int save = 0; save < (round == 5 ? 2 : 1); ++save) {
        for (Placed& p : addPair(*book, saves + save)) placed.push_back(std::move(p));
        book->SetModified(true);
        ASSERT_NE(book->SaveAs(file), 0);
      }
      saves += round == 5 ? 2 : 1;
      book->StopBackgroundWork();
      book->CloseDocument();
    }
    EXPECT_TRUE(prompts_.messages.empty());
    EXPECT_TRUE(runs("qpdf --check " + path));

    const std::string bytes = booktest::readFile(file);
    // The earlier revisions stay byte for byte; the round's update follows them.
    EXPECT_GT(bytes.size(), previous.size());
    EXPECT_EQ(bytes.compare(0, previous.size(), previous), 0);
    previous = bytes;
    const std::vector<Section> sections = sectionsOf(bytes);
    ASSERT_EQ(sections.size(), static_cast<std::size_t>(round + 1)) << "one section per opening";
    for (const Section& s : sections) {
      // Each update's startxref names the table that the update itself wrote.
      EXPECT_GE(s.offset, s.updateStart);
      EXPECT_LT(s.offset, s.keyword);
      EXPECT_EQ(bytes.compare(s.offset, 4, "xref"), 0) << "at " << s.offset;
    }

    const std::vector<std::set<std::string>> names = listed(path);
    ASSERT_EQ(names.size(), 2u);
    std::size_t count = 0;
    for (const Placed& p : placed) {
      EXPECT_EQ(names[static_cast<std::size_t>(p.page - 1)].count(p.name), 1u) << p.name;
      ++count;
    }
    EXPECT_EQ(names[0].size() + names[1].size(), count);
    expectDrawn(path, placed);
  }
}

}  // namespace
