/*
 * Exercises CVeltoAnnotManager's object list, unsaved flag, filters, factory, hit testing and
 * shared file of default styles. Constructing a manager reads that file, so the fixture points
 * XDG_DATA_HOME at a fresh folder before a test body builds one, and puts the variable back
 * afterwards. Hit tests go through a FakeAnnotationBook, whose mode, resolution and page lookup
 * the test sets by hand. The defaults tests pass styles from one manager to the next through the
 * file.
 */
#include "book/annots/objects/annot_manager.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "book/annots/objects/redact_annot.h"
#include "book/annots/objects/shape_annots.h"
#include "book/annots/objects/stamp_annot.h"
#include "fake_annotation_book.h"

namespace {

using annottest::FakeAnnotationBook;

// Every manager reads and writes "Defaults.xml" under a data folder of the test's own.
class AnnotManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    savedDataHome_ = saved;
    // An unset variable and an empty one both read as an empty array, so whether it was set is
    // kept apart; TearDown needs it to choose between restoring and unsetting.
    hadDataHome_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir_.path().toLocal8Bit());
  }
  void TearDown() override {
    if (hadDataHome_) {
      qputenv("XDG_DATA_HOME", savedDataHome_);
    } else {
      qunsetenv("XDG_DATA_HOME");
    }
  }

  // Spans x to x + 100 and 100 to 200 upwards, so page point (150, 150) lies inside for the
  // offsets 100, 120 and 130 that the hit tests use.
  static std::unique_ptr<CVeltoAnnotation> rectangleOnPage(int page, double x) {
    auto r = CVeltoRectangleAnnot::Create(x, 100, x + 100, 200, 1);
    r->page = page;
    r->fillColor = 0xFF;
    return r;
  }

  // gtest builds a new fixture for each test, so styles saved by one test never reach another.
  QTemporaryDir dir_;
  QByteArray savedDataHome_;
  bool hadDataHome_ = false;
};

TEST_F(AnnotManagerTest, KeepsItsObjectsReviewersAndModifiedFlag) {
  CVeltoAnnotManager manager;
  EXPECT_EQ(manager.AddReviewer("Kim"), manager.AddReviewer("Kim"));
  EXPECT_EQ(manager.GetReviewer(-1), "");
  for (int i = 0; i < 4; ++i) manager.Add(rectangleOnPage(1, 10.0 * i));
  // An index past the end gives -1 and changes nothing. The flag is still clear after this, so the
  // four Add calls did not set it either.
  EXPECT_EQ(manager.Delete(5, false), -1);
  EXPECT_EQ(manager.GetCount(), 4);
  EXPECT_FALSE(manager.HasUnsavedChanges());
  // After the deletion this pointer serves only as a search key and must not be read through.
  CVeltoAnnotation* third = manager.GetAt(2);
  EXPECT_EQ(manager.IndexOf(third), 2);
  EXPECT_EQ(manager.Delete(2, false), 2);
  EXPECT_TRUE(manager.HasUnsavedChanges());
  EXPECT_EQ(manager.IndexOf(third), -1);

  // Deleting all but the kept kinds, when only those are left, keeps the flag as it was.
  manager.RemoveAll();
  // The three kept kinds: a toggle layer, a drag piece and a redaction.
  auto toggle = rectangleOnPage(1, 0);
  toggle->toggleLayer = true;
  auto piece = CVeltoStampAnnot::Create(0, 0, 10, 10, 1);
  piece->dragPiece = true;
  manager.Add(std::move(toggle));
  manager.Add(std::move(piece));
  manager.Add(newRedactAnnot(0, 0, 10, 10));
  // The same deletion runs once with the flag set and once with it clear; one run alone could not
  // tell keeping the flag from setting or clearing it.
  manager.MarkUnsavedChanges();
  EXPECT_EQ(manager.Delete(-1, true), 0);
  EXPECT_EQ(manager.GetCount(), 3);
  EXPECT_TRUE(manager.HasUnsavedChanges());
  manager.ClearUnsavedChanges();
  manager.Delete(-1, true);
  EXPECT_FALSE(manager.HasUnsavedChanges());

  // The filters.
  manager.ResetAuthorFilter(false);
  EXPECT_EQ(manager.CountShown(), 0);
  // All three objects carry the same author, so showing that one name brings back all of them.
  manager.ShowAuthor(manager.GetAt(0)->author);
  EXPECT_EQ(manager.CountShown(), 3);
  // Both filters must let an object through: the author is still shown, and of the three types
  // only the redaction is.
  manager.ResetTypeFilter(false);
  manager.ShowType(annot_type::kRedaction);
  EXPECT_EQ(manager.CountShown(), 1);
}

TEST_F(AnnotManagerTest, MakesTheClassOfEachCode) {
  // 1010 splits into 1 thousand and type 10. The cast to a reference throws if the object is of
  // another class, so it checks the class as well as the flag.
  EXPECT_EQ(dynamic_cast<CVeltoFreeTextAnnot&>(*CVeltoAnnotManager::CreateAnnotation(1010)).typewriter, true);
  EXPECT_EQ(CVeltoAnnotManager::CreateAnnotation(1010)->GetLineWidth(), 0);
  EXPECT_FALSE(dynamic_cast<CVeltoFreeTextAnnot&>(*CVeltoAnnotManager::CreateAnnotation(10)).typewriter);
  // The thousands are the typewriter flag: any of them sets it.
  EXPECT_EQ(CVeltoAnnotManager::CreateAnnotation(2010)->GetVariant(), 1);
  // Types run from 1 to 13; the codes just outside, 14 and 0, give null.
  EXPECT_FALSE(CVeltoAnnotManager::CreateAnnotation(14));
  EXPECT_FALSE(CVeltoAnnotManager::CreateAnnotation(0));
  // On other types the thousands do not matter: 1003 leaves 3, a line.
  EXPECT_EQ(CVeltoAnnotManager::CreateAnnotation(1003)->type, annot_type::kLine);
  for (int code = 1; code <= 13; ++code) {
    const std::unique_ptr<CVeltoAnnotation> made = CVeltoAnnotManager::CreateAnnotation(code);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->type, code);
    EXPECT_EQ(made->flags, annot_flag::kPrint);
    EXPECT_EQ(made->subject.isEmpty(), code >= 11) << code;
  }
  EXPECT_EQ(CVeltoAnnotManager::CreateAnnotation(6)->subject, "Rectangle");
  EXPECT_EQ(CVeltoAnnotManager::CreateAnnotation(6)->GetLineWidth(), 1.0);
}

TEST_F(AnnotManagerTest, FindsTheTopmostObjectOnThePagesTheViewShows) {
  FakeAnnotationBook book;
  book.resolution = 72;
  CVeltoAnnotManager manager;
  const QPoint point(150, 650);  // page point (150, 150)

  // The scroll modes do not even look for the page while there are no objects; the article view never hits.
  book.mode = 3;
  EXPECT_EQ(manager.HitTestAt(book, point), -1);
  EXPECT_EQ(book.windowToPageCalls, 0);

  manager.Add(rectangleOnPage(2, 100));  // right-hand page
  manager.Add(rectangleOnPage(1, 120));
  manager.Add(rectangleOnPage(1, 130));  // topmost on the left
  book.mode = 2;
  // All three rectangles cover the point; index 2 wins as the last one added on the left page.
  EXPECT_EQ(manager.HitTestAt(book, point), 2);
  // The higher index goes first, because deleting 1 would move 2 down to its place.
  manager.Delete(2, false);
  manager.Delete(1, false);
  EXPECT_EQ(manager.HitTestAt(book, point), 0);  // the right page, once the left has nothing there

  auto toggle = rectangleOnPage(1, 100);
  toggle->toggleLayer = true;
  manager.Add(std::move(toggle));
  EXPECT_EQ(manager.HitTestAt(book, point), 0);  // toggle layers are skipped

  // Pop-ups: the right page first.
  manager.GetAt(0)->popupOpen = true;
  manager.GetAt(1)->popupOpen = true;
  // Both pop-ups cover the same area, with popupY as the upper edge: from 200 down to 100, around
  // the point's 150.
  for (int i : {0, 1}) {
    manager.GetAt(i)->popupX = 100, manager.GetAt(i)->popupY = 200;
    manager.GetAt(i)->popupWidth = 100, manager.GetAt(i)->popupHeight = 100;
  }
  EXPECT_EQ(manager.HitTestPopupAt(book, point), 0);

  book.mode = 3;
  book.pageUnderPoint = 2;
  EXPECT_EQ(manager.HitTestAt(book, point), 0);
  // One lookup in the whole test: neither the empty manager nor the two-page mode asked for the
  // page.
  EXPECT_EQ(book.windowToPageCalls, 1);
  book.mode = 0;
  EXPECT_EQ(manager.HitTestAt(book, point), -1);
  EXPECT_EQ(manager.HitTestPopupAt(book, point), -1);
}

TEST_F(AnnotManagerTest, DefaultStylesTravelThroughTheSharedFile) {
  {
    CVeltoAnnotManager first;
    auto typewriter = CVeltoAnnotManager::CreateAnnotation(1010);
    typewriter->color = 0x00FF00;
    typewriter->subject = "typed";
    typewriter->contents = "default note";
    first.SaveAsDefault(*typewriter);
    auto next = CVeltoAnnotManager::CreateAnnotation(1010);
    // The manager that saved the style still holds the note text in memory; a manager that loads
    // the file does not get it.
    ASSERT_TRUE(first.ApplyDefault(*next));
    EXPECT_EQ(next->contents, "default note");
    auto rectangle = CVeltoAnnotManager::CreateAnnotation(6);
    const double dashes[] = {5, 5};
    rectangle->SetDashArray(2, dashes);
    rectangle->dashed = true;
    EXPECT_EQ(rectangle->GetBorderStyle(), -1);
    first.SaveAsDefault(*rectangle);
  }
  EXPECT_TRUE(QFile::exists(CVeltoAnnotManager::DefaultsFilePath()));
  EXPECT_TRUE(CVeltoAnnotManager::DefaultsFilePath().startsWith(dir_.path()));

  // The first manager is gone by now, so whatever this one knows came from the file.
  CVeltoAnnotManager second;
  auto typed = CVeltoAnnotManager::CreateAnnotation(1010);
  const QString author = typed->author;
  ASSERT_TRUE(second.ApplyDefault(*typed));
  EXPECT_EQ(typed->color, 0x00FF00u);
  EXPECT_EQ(typed->subject, "typed");
  EXPECT_EQ(typed->contents, "");  // records carry no note text
  EXPECT_EQ(typed->author, author);
  auto boxed = CVeltoAnnotManager::CreateAnnotation(10);
  // The typewriter and the plain text box share type 10 but have separate records, and only 1010
  // was saved.
  EXPECT_FALSE(second.ApplyDefault(*boxed));  // key 10 left alone
  second.defaultAuthor = "Editor";
  auto rectangle = CVeltoAnnotManager::CreateAnnotation(6);
  // Starts from another style, so that the 0 below must come from applying the default.
  rectangle->SetBorderStyle(2);
  ASSERT_TRUE(second.ApplyDefault(*rectangle));
  EXPECT_EQ(rectangle->GetBorderStyle(), 0);  // [5 5] is none of the offered styles
  EXPECT_EQ(rectangle->author, "Editor");
  // Nothing saved code 7 here, yet it has a record; an unknown code gives null.
  EXPECT_NE(second.GetDefault(7), nullptr);
  EXPECT_EQ(second.GetDefault(99), nullptr);
}

TEST_F(AnnotManagerTest, LoadingWaitsWhileAnotherProcessHoldsTheFile) {
  { CVeltoAnnotManager().SaveAsDefault(*CVeltoAnnotManager::CreateAnnotation(7)); }
  const QByteArray lockPath = (GetDefaultsFolder() + "/Defaults.xml.lock").toLocal8Bit();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A flock belongs to the open file description, so the child opens the file itself after the
    // fork; a descriptor inherited from the parent would share the lock. The child's exit releases
    // it.
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT, 0600);
    ::flock(fd, LOCK_EX);
    const char byte = 1;
    (void)!::write(ready[1], &byte, 1);
    ::usleep(700 * 1000);
    ::_exit(0);
  }
  char byte = 0;
  // Blocks until the child has written its byte, which it does only once it holds the lock;
  // otherwise the manager could get there first.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  const auto start = std::chrono::steady_clock::now();
  CVeltoAnnotManager waiting;
  const auto waited = std::chrono::steady_clock::now() - start;
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // The child holds the lock for 700 ms after its byte, so the bound leaves 300 ms for a parent
  // that starts its clock late.
  EXPECT_GE(waited, std::chrono::milliseconds(400));
  auto ellipse = CVeltoAnnotManager::CreateAnnotation(7);
  // The wait ended in a real load: the style saved at the top of the test is there.
  EXPECT_TRUE(waiting.ApplyDefault(*ellipse));
}

}  // namespace
