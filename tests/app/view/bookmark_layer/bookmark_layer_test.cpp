/*
 * Runs a bookmark layer over a shown book and checks what clicks, notifications and commands do to
 * the tag manager, the PDF bookmark list, the files on disk and the host's record of forwarded
 * notifications. Most tests share one fixture: they add tags straight to the book's tag manager,
 * drive the layer by mouse events, posted notifications or direct calls, let events settle and
 * read the state back. The modified flags of the tags and of the book outlive each step, so a test
 * sets or clears them before the step it measures.
 */
#include "app/view/bookmark_layer/bookmark_layer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "../view_fixture.h"
#include "app/view/bookmark_layer/bookmark_commands.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/bookmarks/book_bookmarks.h"
#include "book/layout/bookmarks/pdf_user_bookmark_list.h"
#include "book/layout/bookmarks/user_tag_manager.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/tags/book_tags.h"
#include "platform/command/command_router.h"
#include "support/book/fake_book_prompts.h"

namespace {

// The documents folder that the automatic bookmark file goes under, for the life of the object.
class DocumentsFolder {
 public:
  // On Linux, Qt's QStandardPaths reads the documents location from user-dirs.dirs under
  // XDG_CONFIG_HOME. A temporary configuration folder therefore redirects it without touching the
  // user's own settings.
  explicit DocumentsFolder(const QString& documents) : saved_(qgetenv("XDG_CONFIG_HOME")) {
    QDir().mkpath(config_.path());
    QFile dirs(config_.path() + "/user-dirs.dirs");
    dirs.open(QIODevice::WriteOnly);
    dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    // Closing flushes the entry to disk before the variable points readers at it.
    dirs.close();
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
  }
  // The body runs before the members are destroyed, so the variable is put back while the
  // temporary folder still exists.
  ~DocumentsFolder() { qputenv("XDG_CONFIG_HOME", saved_); }

 private:
  QTemporaryDir config_;
  QByteArray saved_;
};

void addTag(CPDFBook& book, int page, const QString& title) {
  auto tag = CPageViewInfo::Create();
  // The page has to be set before the move below, which gives the pointer up.
  tag->page = page;
  book.Bookmarks().Tags().AddTag(0x0000ff, &title, std::move(tag));
}

class BookmarkLayer : public ::testing::Test {
 protected:
  BookmarkLayer() : shown_(viewtest::wordPages(12, 300, 300)) {
    auto layer = std::make_unique<CLayerBookmark>(&shown_.book(), &shown_.view());
    // The raw pointer is taken before ownership moves to the view, and stays usable only as long
    // as the view keeps the layer.
    layer_ = layer.get();
    shown_.view().appendLayer(std::move(layer));
    shown_.book().SetPrompts(&prompts_);
  }

  // A client point over a tag of the page, found through the book's own hit test.
  std::optional<QPoint> tagPoint(int page) {
    const QSize size = shown_.view().clientSize();
    const QPoint origin = shown_.book().GetView()->GetOrigin();
    // Scans every second pixel row by row. The origin is added for the hit test only, so the
    // answer stays a client point; tags of other pages are passed over, and a tag scrolled out of
    // sight gives no point at all.
    for (int y = 0; y < size.height(); y += 2)
      for (int x = 0; x < size.width(); x += 2)
        if (CPageViewInfo* tag = shown_.book().Tags().HitTestBookmarkTag(x + origin.x(), y + origin.y());
            tag && tag->page == page)
          return QPoint(x, y);
    return std::nullopt;
  }

  // Asks this layer directly, so no other command handler can influence the answer.
  bool enabled(int command) {
    velto::platform::CommandUpdate update(command);
    layer_->updateCommand(update);
    return update.enabled();
  }

  viewtest::ShownView shown_;
  CLayerBookmark* layer_ = nullptr;
  FakeBookPrompts prompts_;
};

TEST_F(BookmarkLayer, ATagClickTurnsToItsPageAndTellsThePane) {
  addTag(shown_.book(), 3, "three");
  addTag(shown_.book(), 10, "ten");
  shown_.book().Bookmarks().Tags().SetShowTags(true);
  shown_.paint();
  const std::optional<QPoint> at = tagPoint(10);
  ASSERT_TRUE(at.has_value());
  ToolTipInfo tip;
  EXPECT_EQ(layer_->OnToolHitTest(*at, tip), 1);
  EXPECT_EQ(tip.text, "ten");
  EXPECT_EQ(tip.rect.size(), QSize(100, 100));

  // The two records are read below with one index, so both are cleared together; only what follows
  // the click is then searched.
  shown_.host().forwarded.clear();
  shown_.host().forwardedNumbers.clear();
  // The found point is in the view's client pixels while QTest takes logical ones: at a pixel
  // ratio of 2, (40, 60) is clicked as (20, 30).
  QTest::mouseClick(shown_.view().viewport(), Qt::LeftButton, {}, *at / shown_.view().pixelRatio());
  viewtest::settle();
  EXPECT_EQ(shown_.book().Navigation().CurrentPage(), 10);
  bool clicked = false;
  // Other notifications may surround the click's, so the whole record is searched. The number
  // joins the reason with tag index 1, the tag of page 10; index 0 is the tag of page 3, as the
  // jump below shows.
  for (std::size_t i = 0; i < shown_.host().forwarded.size(); ++i)
    clicked |= shown_.host().forwarded[i] == BookNotification::kBookmarksChanged &&
               shown_.host().forwardedNumbers[i] == (bookmark_reason::kClicked | 1);
  EXPECT_TRUE(clicked);

  // Going to a tag by its index, as the pane asks.
  shown_.book().GetView()->PostNotify(BookNotification::kBookmarksChanged,
                                      NotifyArg::packed(bookmark_reason::kGoTo, 0));
  viewtest::settle();
  EXPECT_EQ(shown_.book().Navigation().CurrentPage(), 3);
}

TEST_F(BookmarkLayer, ConsumesClicksWithoutADocument) {
  // Built on the stack and never appended to the view, so the calls reach it directly. The press
  // still counts as handled, and the tool hit test answers -1 where a hit gives 1.
  CLayerBookmark alone(nullptr, &shown_.view());
  EXPECT_TRUE(alone.OnLButtonDown(ViewMouse{{10, 10}, {}, Qt::LeftButton}));
  ToolTipInfo tip;
  EXPECT_EQ(alone.OnToolHitTest({10, 10}, tip), -1);
}

TEST_F(BookmarkLayer, AShownBookWritesItsTagsIntoTheDocumentAndRefillsThePane) {
  addTag(shown_.book(), 6, "six");
  shown_.host().forwardedNumbers.clear();
  shown_.host().forwarded.clear();
  layer_->OnBookNotify(BookNotification::kBookShown, {});
  viewtest::settle();
  // FindByPage answers an index, so zero already means found. The notification count is a lower
  // bound, but the last one has to carry -1.
  EXPECT_GE(shown_.book().Bookmarks().PdfList().FindByPage(6), 0);
  EXPECT_EQ(shown_.host().lastNumber(BookNotification::kBookmarksChanged), -1);
  EXPECT_GE(shown_.host().count(BookNotification::kBookmarksChanged), 2);

  // Switched off by the book's "EnableBookmark", the layer takes neither clicks nor commands.
  layer_->SetEnabled(false);
  EXPECT_FALSE(layer_->OnLButtonDown(ViewMouse{{10, 10}, {}, Qt::LeftButton}));
  EXPECT_FALSE(enabled(bookmark_command::kImport));
}

TEST_F(BookmarkLayer, ShowAndHideAllEnableEachOther) {
  CUserTagManager& tags = shown_.book().Bookmarks().Tags();
  tags.SetShowTags(true);
  EXPECT_FALSE(enabled(bookmark_command::kShowAll));
  EXPECT_TRUE(enabled(bookmark_command::kHideAll));
  // The book has no tags here, and export is off while import, checked at the end, is on.
  EXPECT_FALSE(enabled(bookmark_command::kExport));
  layer_->runCommand(bookmark_command::kHideAll);
  EXPECT_FALSE(tags.GetShowTags());
  EXPECT_TRUE(enabled(bookmark_command::kShowAll));
  EXPECT_FALSE(enabled(bookmark_command::kHideAll));
  EXPECT_TRUE(enabled(bookmark_command::kImport));
}

TEST_F(BookmarkLayer, AnExportedFileImportsAgainAndAFailedExportIsTold) {
  addTag(shown_.book(), 3, "three");
  addTag(shown_.book(), 10, "ten");
  const QString file = shown_.surroundings().path("tags.bmk");
  QStringList chosen;
  // The first callback names the export file, the second the import files. Both capture by
  // reference, so assigning chosen later changes what the next import is given.
  layer_->setFileDialogs({[&](QWidget*) { return file; }, [&](QWidget*) { return chosen; }});
  layer_->runCommand(bookmark_command::kExport);
  ASSERT_TRUE(QFile::exists(file));

  CUserTagManager& tags = shown_.book().Bookmarks().Tags();
  // Removing index -1 empties the manager, so the two tags counted below come from the file. Both
  // modified flags are cleared so that only the import can set them again.
  tags.RemoveTag(-1);
  tags.SetModified(false);
  shown_.book().SetModified(false);
  chosen = {file};
  layer_->runCommand(bookmark_command::kImport);
  ASSERT_EQ(tags.GetCount(), 2);
  EXPECT_EQ(tags.GetTagAt(tags.FindByPage(10))->title, "ten");
  EXPECT_TRUE(tags.IsModified());
  EXPECT_TRUE(shown_.book().IsModified());
  EXPECT_GE(shown_.book().Bookmarks().PdfList().FindByPage(3), 0);

  // A file that cannot be read stops the import before anything is written into the document.
  tags.RemoveTag(-1);
  // The readable file comes first: its two tags are already in the manager when the missing one
  // stops the import, and they stay there.
  chosen = {file, shown_.surroundings().path("missing.bmk")};
  layer_->runCommand(bookmark_command::kImport);
  EXPECT_EQ(tags.GetCount(), 2);

  EXPECT_FALSE(layer_->ExportTo(shown_.surroundings().path("no/such/folder/tags.bmk")));
  // The fake collects messages for the whole test, so a single one also shows that the unreadable
  // import file was not reported through it.
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_TRUE(prompts_.messages.front().contains("could not be written"));
}

TEST_F(BookmarkLayer, TheAutomaticFileKeepsTheChangeUntilItIsWritten) {
  addTag(shown_.book(), 5, "five");
  CUserTagManager& tags = shown_.book().Bookmarks().Tags();
  tags.SetModified(true);
  {
    // A plain file where the documents folder should be: nothing can be written.
    QFile blocker(shown_.surroundings().path("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DocumentsFolder documents(shown_.surroundings().path("blocked"));
    // A failed save has to leave the modified flag set, or the change would no longer count as
    // waiting to be written.
    EXPECT_FALSE(layer_->AutoSaveBookmarks());
    EXPECT_TRUE(tags.IsModified());
  }
  // The first redirection ended with its block, so this one saves and restores the same outer
  // value.
  DocumentsFolder documents(shown_.surroundings().path("Documents"));
  EXPECT_TRUE(layer_->AutoSaveBookmarks());
  EXPECT_FALSE(tags.IsModified());
  ASSERT_TRUE(QFile::exists(layer_->AutoSavePath()));
  tags.RemoveTag(-1);
  EXPECT_EQ(layer_->LoadAutoSavedBookmarks(), 1);
}

TEST_F(BookmarkLayer, AutomaticSavingStoresALocalDocumentInPlaceUnlessItIsReadOnly) {
  bool autoSave = true;
  layer_->setAutoSave([&] { return autoSave; });
  addTag(shown_.book(), 4, "four");
  CUserTagManager& tags = shown_.book().Bookmarks().Tags();
  tags.SaveToPDF(shown_.book().Bookmarks().PdfList());
  tags.SetModified(true);
  // With the file read-only, the notification must leave both flags set. The same notification is
  // posted again once the file is writable, so the permission is the only difference.
  QFile::setPermissions(shown_.path(), QFile::ReadOwner);
  shown_.book().GetView()->PostNotify(BookNotification::kBookmarksChanged,
                                      NotifyArg::packed(bookmark_reason::kAdded, 0));
  viewtest::settle();
  EXPECT_TRUE(tags.IsModified());
  EXPECT_TRUE(shown_.book().IsModified());

  QFile::setPermissions(shown_.path(), QFile::ReadOwner | QFile::WriteOwner);
  const qint64 before = QFileInfo(shown_.path()).size();
  shown_.book().GetView()->PostNotify(BookNotification::kBookmarksChanged,
                                      NotifyArg::packed(bookmark_reason::kAdded, 0));
  viewtest::settle();
  EXPECT_FALSE(tags.IsModified());
  EXPECT_FALSE(shown_.book().IsModified());
  // Growth shows that the document itself was written, not just that the flags were cleared.
  EXPECT_GT(QFileInfo(shown_.path()).size(), before);
}

}  // namespace

// The one view shows each document in turn: a document whose "EnableBookmark" is 0 finds the view's bookmark layer
// switched off from the start, and the next document without the property finds it on again.
TEST(BookmarkLayerProperty, EachAttachedDocumentSwitchesTheViewsLayer) {
  viewtest::ShownView shown(viewtest::wordPages(3, 300, 300));
  CLayerBase* layer = shown.view().findLayer(QStringLiteral("BOOKMARK"));
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->IsEnabled());
  shown.view().AttachBook(nullptr);
  // Set while no book is attached, so the change in the layer comes from attaching.
  shown.book().GetProperties()->Set(QStringLiteral("enablebookmark"), QStringLiteral("0"));
  shown.view().AttachBook(&shown.book());
  EXPECT_FALSE(layer->IsEnabled());
  // Detaching alone switches the layer on again, so one document's setting cannot carry over to
  // the next. The layer pointer stays the same throughout, as the layer belongs to the view.
  shown.view().AttachBook(nullptr);
  EXPECT_TRUE(layer->IsEnabled());
}
