#include "app/view/bookmark_layer/bookmark_layer.h"

#include <QFileDialog>
#include <QFileInfo>

#include "app/view/bookmark_layer/bookmark_commands.h"
#include "app/view/page_window/page_window.h"
#include "book/annots/folders/annotation_folder.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_view.h"
#include "book/core/prompts/book_prompts.h"
#include "book/layout/bookmarks/book_bookmarks.h"
#include "book/layout/bookmarks/user_tag_manager.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/tags/book_tags.h"
#include "toolkit/core/resource/resource_string.h"

namespace {

// String ids of the bookmark file dialogs, with the texts used when no string file has them.
constexpr int kExportTitle = 2641;
constexpr int kExportFilter = 2642;
constexpr int kImportTitle = 2644;
constexpr int kImportFilter = 2645;
constexpr int kExportFailed = 2647;

using velto::toolkit::ResourceString;

// A file that nobody may write; the write permission of the process alone would let an administrator overwrite it.
bool IsReadOnlyFile(const QString& path) {
  const QFileInfo file(path);
  constexpr QFile::Permissions kWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  return !file.isWritable() || (file.permissions() & kWrite) == 0;
}

bool IsWebAddress(const QString& source) {
  return source.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
         source.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

QString AskExportPath(QWidget* parent) {
  QFileDialog dialog(parent, ResourceString(kExportTitle, "Export Bookmarks"), QString(),
                     ResourceString(kExportFilter, "Velto Reader Bookmark File (*.bmk)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("bmk"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

QStringList AskImportPaths(QWidget* parent) {
  return QFileDialog::getOpenFileNames(parent, ResourceString(kImportTitle, "Import Bookmarks"), QString(),
                                       ResourceString(kImportFilter, "Velto Reader Bookmark Files (*.bmk)"));
}

}  // namespace

CLayerBookmark::CLayerBookmark(CPDFBook* book, PageWindow* owner)
    : CLayerBase(QStringLiteral("BOOKMARK"), book, owner), dialogs_{AskExportPath, AskImportPaths} {
  registerCommands();
}

void CLayerBookmark::registerCommands() {
  using velto::platform::CommandUpdate;
  on(bookmark_command::kShowAll, [this](int) { showTags(true); });
  onUpdate(bookmark_command::kShowAll,
           [this](CommandUpdate& u) { u.enable(hasOpenBook() && !book()->Bookmarks().Tags().GetShowTags()); });
  on(bookmark_command::kHideAll, [this](int) { showTags(false); });
  onUpdate(bookmark_command::kHideAll,
           [this](CommandUpdate& u) { u.enable(hasOpenBook() && book()->Bookmarks().Tags().GetShowTags()); });
  on(bookmark_command::kExport, [this](int) { exportBookmarks(); });
  onUpdate(bookmark_command::kExport, [this](CommandUpdate& u) { u.enable(hasOpenBook() && hasTags()); });
  on(bookmark_command::kImport, [this](int) { importBookmarks(); });
  onUpdate(bookmark_command::kImport, [this](CommandUpdate& u) { u.enable(IsEnabled()); });
}

// A book whose "EnableBookmark" property is 0 keeps the layer switched off: it then takes nothing.
bool CLayerBookmark::hasOpenBook() const { return IsEnabled() && book() && book()->IsOpen(); }

bool CLayerBookmark::hasTags() const { return book() && book()->Bookmarks().Tags().GetCount() > 0; }

void CLayerBookmark::showTags(bool show) {
  if (!hasOpenBook()) return;
  book()->Bookmarks().Tags().SetShowTags(show);
  if (hasTags() && owner()) owner()->invalidateAll();
}

//----- Input

bool CLayerBookmark::OnLButtonDown(const ViewMouse& mouse) {
  if (!IsEnabled()) return false;
  if (!hasOpenBook()) return true;
  const QPoint origin = bookView() ? bookView()->GetOrigin() : QPoint();
  const QPoint at = mouse.point + origin;
  CPageViewInfo* tag = book()->Tags().HitTestBookmarkTag(at.x(), at.y());
  if (!tag) return false;
  // The index is taken before turning: the tag stays the manager's, but the page turn may relayout.
  const int index = book()->Bookmarks().Tags().IndexOf(tag);
  book()->Navigation().TurnToPage(tag->page);
  postBookmarks(bookmark_reason::kClicked, index);
  return true;
}

int CLayerBookmark::OnToolHitTest(QPoint point, ToolTipInfo& info) {
  if (!hasOpenBook()) return -1;
  const QPoint at = point + (bookView() ? bookView()->GetOrigin() : QPoint());
  CPageViewInfo* tag = book()->Tags().HitTestBookmarkTag(at.x(), at.y());
  if (!tag) return -1;
  info.text = tag->title;
  info.rect = QRect(point.x() - 50, point.y() - 50, 100, 100);
  return 1;
}

//----- Notifications

bool CLayerBookmark::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  if (!IsEnabled()) return false;
  switch (code) {
    case BookNotification::kCurrentPage:
    case BookNotification::kVisibleRange:
      postBookmarks(bookmark_reason::kChanged, NotifyArg::kAllItems);
      break;
    case BookNotification::kBookmarksChanged:
      onBookmarksChanged(arg);
      break;
    case BookNotification::kDownload:
      if (arg.number() == download_state::kCompletionHandled) onBookShown();
      break;
    case BookNotification::kBookShown:
      onBookShown();
      break;
    default:
      break;
  }
  return false;
}

void CLayerBookmark::onBookmarksChanged(const NotifyArg& arg) {
  if (!book()) return;
  CUserTagManager& tags = book()->Bookmarks().Tags();
  const std::uint32_t reason = arg.reason();
  if (reason == bookmark_reason::kGoTo) {
    const std::int64_t index = arg.item();
    if (CPageViewInfo* tag = index >= 0 && index < 0xffff ? tags.GetTagAt(static_cast<int>(index)) : nullptr)
      book()->Navigation().GoToPage(tag->page, true);
  } else if (reason == bookmark_reason::kAdded || reason == bookmark_reason::kRemoved ||
             reason == bookmark_reason::kEdited) {
    if (owner()) owner()->invalidateAll();
  }
  if (tags.IsModified()) book()->SetModified(true);
  if (autoSave_ && autoSave_() && tags.IsModified()) saveAutomatically();
}

void CLayerBookmark::saveAutomatically() {
  CPDFBook& b = *book();
  CUserTagManager& tags = b.Bookmarks().Tags();
  const bool fromAddress = IsWebAddress(b.GetSourceName());
  const bool local = b.GetSourceName().isEmpty() && b.GetHttpStreamState() != HttpStreamState::kDownloading;
  const QString path = b.GetFilePath();
  if (local && b.CanSave(true) && b.CanAnnotate() && !path.isEmpty() && !IsReadOnlyFile(path)) {
    // The tags were written into the document's list as they changed; saving stores them with it.
    if (b.SaveAs(path)) tags.SetModified(false);
  } else if (b.CanAnnotate() && fromAddress) {
    AutoSaveBookmarks();
  }
  if (tags.IsModified()) b.SetModified(true);
}

void CLayerBookmark::onBookShown() {
  postBookmarks(bookmark_reason::kChanged, NotifyArg::kAllItems);
  if (!book()) return;
  CPDFBook& b = *book();
  // A streamed document gets its tags once it has arrived completely.
  if (b.GetHttpStreamState() == HttpStreamState::kDownloading) return;
  if (b.CanAnnotate() && IsWebAddress(b.GetSourceName())) LoadAutoSavedBookmarks();
  ImportBookmarksFile({});
}

void CLayerBookmark::postBookmarks(std::uint32_t reason, std::int64_t index) {
  if (bookView()) bookView()->PostNotify(BookNotification::kBookmarksChanged, NotifyArg::packed(reason, index));
}

//----- Files

QString CLayerBookmark::AutoSavePath() const {
  if (!book() || book()->GetCacheKey().isEmpty()) return {};
  const QString folder = GetAnnotationFolder();
  if (folder.isEmpty()) return {};
  return folder + u'/' + book()->GetCacheKey() + QStringLiteral(".bmk");
}

int CLayerBookmark::LoadAutoSavedBookmarks() {
  const QString path = AutoSavePath();
  if (path.isEmpty() || !QFileInfo::exists(path)) return 0;
  return book()->Bookmarks().Tags().LoadFromFile(path);
}

bool CLayerBookmark::AutoSaveBookmarks() {
  if (!hasOpenBook()) return false;
  CUserTagManager& tags = book()->Bookmarks().Tags();
  if (!tags.IsModified()) return false;
  const QString path = AutoSavePath();
  if (path.isEmpty() || tags.SaveToFile(path) == 0) return false;
  tags.SetModified(false);
  return true;
}

bool CLayerBookmark::ExportTo(const QString& path) {
  if (!hasOpenBook()) return false;
  if (book()->Bookmarks().Tags().SaveToFile(path) != 0) return true;
  tellUser(ResourceString(kExportFailed, "The bookmarks could not be written to %1.").arg(path));
  return false;
}

void CLayerBookmark::exportBookmarks() {
  if (!hasOpenBook() || !dialogs_.exportPath) return;
  const QString path = dialogs_.exportPath(owner() ? owner()->widget() : nullptr);
  if (!path.isEmpty()) ExportTo(path);
}

void CLayerBookmark::importBookmarks() {
  if (!hasOpenBook() || !book()->CanAnnotate() || !dialogs_.importPaths) return;
  importFiles(dialogs_.importPaths(owner() ? owner()->widget() : nullptr), true);
}

int CLayerBookmark::ImportBookmarksFile(const QString& path) {
  if (!book()) return 0;
  return importFiles(path.isEmpty() ? QStringList() : QStringList{path}, !path.isEmpty());
}

int CLayerBookmark::importFiles(const QStringList& paths, bool markModified) {
  CPDFBook& b = *book();
  CUserTagManager& tags = b.Bookmarks().Tags();
  int sum = 0;
  for (const QString& path : paths) {
    const QFileInfo file(path);
    sum += file.isFile() && file.isReadable() ? tags.LoadFromFile(path) : -1;
  }
  if (sum < 0) return -1;
  const int written = tags.SaveToPDF(b.Bookmarks().PdfList());
  if (sum + written > 0) {
    if (markModified) {
      tags.SetModified(true);
      b.SetModified(true);
    }
    postBookmarks(bookmark_reason::kWrittenToPdf, NotifyArg::kAllItems);
    if (owner()) owner()->invalidateAll();
  }
  return sum;
}

void CLayerBookmark::tellUser(const QString& text) const {
  if (book() && book()->GetPrompts()) book()->GetPrompts()->showMessage(text);
}
