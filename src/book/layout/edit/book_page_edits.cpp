// The book's page edits and copies: each stops the background work, edits the document through a page-edit record
// and rebuilds what hangs off the page numbering.
#include "book/layout/edit/book_page_edits.h"

#include <QStringList>
#include <mutex>
#include <vector>

#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/cache/page_image_cache.h"
#include "book/core/context/book_context.h"
#include "book/core/document/my_pdf.h"
#include "book/core/environment/text_helpers.h"
#include "book/core/notify/book_view.h"
#include "book/core/prompts/book_prompts.h"
#include "book/core/strings/book_strings.h"
#include "book/editing/session/doc_edit_session.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/layout/bookmarks/book_bookmarks.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/text/pdf_text_engine.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/file/file_open.h"

namespace {

GString utf8Path(const QString& path) { return GString(CStringToUtf8(path)); }

}  // namespace

// The document must be there, as RunPageEdit checks before calling. The document lock is taken
// here while the caller holds the book lock, which keeps the order of book first, then document.
std::vector<Ref> BookPageEdits::TagPages() const {
  std::vector<Ref> pages;
  CMyPDF* pdf = context_.Document();
  std::lock_guard docLock(pdf->DocLock());
  Catalog* catalog = pdf->GetDoc()->getCatalog();
  const CUserTagManager& tags = parts_.bookmarks.Tags();
  for (int i = 0; i < tags.GetCount(); ++i) {
    const int page = tags.GetTagAt(i)->page;
    // A bookmark outside the document still gets an entry, Ref{0, 0}, because Refresh matches this
    // list to the tags by index. With 10 pages, a tag on page 12 yields {0, 0}; Refresh turns that
    // into page 0 and drops the tag, while the tags after it keep their own entries.
    pages.push_back(page >= 1 && page <= catalog->getNumPages() ? catalog->getPageRef(page) : Ref{0, 0});
  }
  return pages;
}

// The book lock is held from before the bookmarks' pages are noted until Refresh has finished, so
// no other holder of the lock sees the new pages with the old numbering around them. A result of 0
// or less skips Refresh.
int BookPageEdits::RunPageEdit(const Operation& operation, bool refresh) {
  XDocEdit* editContext = context_.EditContext();
  if (!editContext || !context_.Document()) return 0;
  context_.StopBackgroundWork();
  // This comes before the lock is taken, as AnnounceLinksResetting must run without it.
  if (refresh) AnnounceLinksResetting();
  std::lock_guard lock(context_.BookLock());
  // The page object under every personal bookmark, so that each stays with its page.
  std::vector<Ref> tagPages;
  // The page objects have to be noted before the operation: afterwards the tags' page numbers may
  // point at other pages.
  if (refresh) tagPages = TagPages();
  XDocEditSession session;
  session.init(editContext, false);
  const int result = operation(session);
  // The record is closed before Refresh, which opens the form fields and the bookmark list on the
  // same edit context again.
  session.release();
  if (result > 0 && refresh) Refresh(&tagPages);
  return result;
}

int BookPageEdits::RunWrite(const QString& target, const Operation& write) {
  // Cleared first, so that an error left by some earlier call is not given as the reason for this
  // failure.
  setLastSystemError(0);
  bool refused = false;
  const int result = RunPageEdit(
      [&](XDocEditSession& session) {
        const int written = write(session);
        // The refusal is read inside the operation because the session is local to RunPageEdit and
        // gone once that returns. If RunPageEdit stops before running the operation, refused stays
        // false and the message is shown.
        refused = session.refusedExport();
        return written;
      },
      false);
  // A refusal (a range or an area the document cannot give) stays quiet; a file that could not be written is said
  // so, with the system's reason when there is one.
  if (result <= 0 && !refused) {
    const QString text = PagesNotExportedMessage(target, lastSystemError());
    if (BookPrompts* prompts = context_.Prompts(); prompts && !text.isEmpty()) prompts->showMessage(text);
  }
  return result;
}

void BookPageEdits::AnnounceLinksResetting() {
  CPDFBookView* view = context_.View();
  if (view && view->GetWindow()) view->SendNotify(BookNotification::kLinksResetting, 0);
}

// The caller holds the book lock. The order matters: the page count is read first, the fields are
// numbered anew before the quiz is loaded, and the tags are copied out before their list is
// emptied. The document lock covers just the middle block, because the annotation list has to take
// its own lock before it.
int BookPageEdits::Refresh(const std::vector<Ref>* tagPages) {
  CMyPDF* pdf = context_.Document();
  if (!pdf) return 0;
  PDFDoc* doc = pdf->GetDoc();
  XDocEdit* editContext = context_.EditContext();
  // This count is the upper limit for the bookmarks kept below, and the answer to the caller.
  const int pageCount = hooks_.rereadPages();
  context_.SetModified(true);
  parts_.navigation.BuildPageLabelMap();
  pdf->ResetPageLinkCache();
  parts_.pageCache.RemoveAll();
  parts_.annotationCache.RemoveAll();
  parts_.printCache.RemoveAll();

  std::vector<CPageViewInfo> keptTags;
  QStringList droppedTalks;
  CPDFAnnotList* annotList = context_.AnnotList();
  CPDFFormFields* formFields = context_.FormFields();
  CVeltoTestManager* quiz = context_.QuizManager();
  CVeltoAnnotManager* annotManager = context_.AnnotManager();
  CTalkClient* talkClient = annotManager->GetTalkClient();
  // The list takes its own lock, which comes before the document's.
  annotList->Detach();
  annotList->Attach(editContext, doc);
  {
    std::lock_guard docLock(pdf->DocLock());
    // Field and widget numbers follow the pages: the tree is read again.
    formFields->Reset();
    formFields->Init(doc, editContext);
    // The quiz widgets name widgets by the old numbering: they are made again below.
    if (quiz) quiz->RemoveAll();
    if (talkClient) {
      // Going from the last talk down keeps the indexes still to be visited valid while talks are
      // dropped. The id is copied before the talk goes, for the server deletes at the end.
      for (int i = talkClient->GetTalkCount() - 1; i >= 0; --i) {
        CTalk* talk = talkClient->GetTalk(i);
        droppedTalks << talk->talkId;
        talkClient->DropTalk(talk);
      }
    }
    CUserTagManager& tags = parts_.bookmarks.Tags();
    Catalog* catalog = doc->getCatalog();
    for (int i = 0; i < tags.GetCount(); ++i) {
      // A copy, not a pointer: the tag list is emptied by RemoveTag below, and the kept entries
      // must survive that.
      CPageViewInfo tag = *tags.GetTagAt(i);
      // Without tagPages, or past its end, a tag keeps the page number it had.
      if (tagPages && static_cast<std::size_t>(i) < tagPages->size()) {
        const Ref ref = (*tagPages)[static_cast<std::size_t>(i)];
        // The page object is looked up in the new order. After page 3 is deleted, a tag on page 5
        // finds its page object at 4 and moves there. A placeholder with number 0 becomes page 0.
        tag.page = ref.num > 0 ? catalog->findPage(ref.num, ref.gen) : 0;
      }
      // Drops tags whose page is gone, and tags left on a number past the new end.
      if (tag.page >= 1 && tag.page <= pageCount) keptTags.push_back(tag);
    }
    parts_.bookmarks.PdfList().FreeAll();
    parts_.bookmarks.LoadPdfList(editContext, doc);
    tags.RemoveTag(-1);
  }
  // The in-PDF list's entries become tags again; the other personal bookmarks follow their pages.
  CUserTagManager& tags = parts_.bookmarks.Tags();
  // The in-PDF entries go in first, so they take precedence over the kept tags in the loop that
  // follows.
  tags.LoadFromPDF(parts_.bookmarks.PdfList());
  for (const CPageViewInfo& tag : keptTags) {
    // A page that already has a tag gets no second one. This also stops in-PDF bookmarks from
    // being doubled, as they were among the kept tags too.
    if (tags.FindByPage(tag.page) < 0)
      tags.AddTag(CUserTagManager::kKeepColor, nullptr, std::make_unique<CPageViewInfo>(tag));
  }
  // The annotation objects are read again for the new numbering: the old ones go first.
  annotManager->RemoveAll();
  parts_.annotations.LoadPageAnnotations(0);
  if (quiz) quiz->Load();
  // The notes are mapped again from the annotations read; those that did not come back (their page went) are
  // deleted on the server too.
  if (talkClient) talkClient->QueueDeletesOfUnmapped(droppedTalks);
  return pageCount;
}

int BookPageEdits::RefreshAfterPageChange() {
  if (!context_.Document()) return 0;
  context_.StopBackgroundWork();
  AnnounceLinksResetting();
  std::lock_guard lock(context_.BookLock());
  // No edit is run here, so there are no page objects noted from before the change; null leaves
  // each bookmark on its page number, and those beyond the new last page are dropped.
  return Refresh(nullptr);
}

// After a successful delete the shown spread may start past the end. With page 10 of 10 on show
// and deleted, the count is 9, below the spread start of 10, so the view goes to page 9. This
// happens after RunPageEdit has returned and given up the book lock.
int BookPageEdits::DeletePage(int page) {
  if (context_.PageCount() < 1) return 0;
  const int result = RunPageEdit([page](XDocEditSession& s) { return s.deletePage(page); }, true);
  if (result > 0 && context_.PageCount() < parts_.navigation.SpreadStart())
    parts_.navigation.GoToPage(context_.PageCount(), true);
  return result;
}

int BookPageEdits::InsertBlankPage(int position) {
  return RunPageEdit([position](XDocEditSession& s) { return s.insertBlankPage(position); }, true);
}

int BookPageEdits::MovePage(int from, int to) {
  return RunPageEdit([from, to](XDocEditSession& s) { return s.movePage(from, to); }, true);
}

int BookPageEdits::CopyPage(int from, int to) {
  return RunPageEdit([from, to](XDocEditSession& s) { return s.copyPage(from, to); }, true);
}

int BookPageEdits::RotatePage(int page, int delta) {
  CMyPDF* pdf = context_.Document();
  // A page outside the document counts as unrotated here and is still passed on, which leaves the
  // refusal to rotatePage.
  const int current = pdf && page >= 1 && page <= context_.PageCount() ? pdf->GetPageRotation(0, page) : 0;
  // rotatePage is given the new total angle, not the turn. The sum is not reduced here: a page at
  // 270 turned by 90 is passed as 360.
  return RunPageEdit([&](XDocEditSession& s) { return s.rotatePage(current + delta, page); }, true);
}

int BookPageEdits::ImportPages(const QString& path, int position) {
  if (path.isEmpty()) return 0;
  const GString name = utf8Path(path);
  return RunPageEdit([&](XDocEditSession& s) { return s.importPages(name, position, nullptr); }, true);
}

int BookPageEdits::ExportPages(const QString& path, std::span<const int> pairs) {
  if (pairs.size() < 2 || path.isEmpty()) return 0;
  // An odd number left at the end is ignored. Five numbers 1, 3, 7, 9, 12 give 5 / 2 * 2 = 4, so
  // the ranges are 1 to 3 and 7 to 9.
  const std::vector<int> ranges(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(pairs.size() / 2 * 2));
  const GString name = utf8Path(path);
  return RunWrite(path, [&](XDocEditSession& s) { return s.exportPages(ranges, &name); });
}

int BookPageEdits::StampText(const std::u16string& text, int red, int green, int blue, const GString* fontName,
                             int stroke, double* widthOut, double* heightOut, double width, double height,
                             double fontSize, double strokeWidth) {
  XDocEdit* editContext = context_.EditContext();
  if (!editContext) return 0;
  std::lock_guard lock(context_.BookLock());
  // The colour parts are scaled from 0..255 to 0..1, so 51 becomes 0.2. Nothing is clamped, so the
  // caller keeps them in range. The form is on no page yet, which is why no page cache is dropped.
  return editContext->stampText(text, fontName, stroke, widthOut, heightOut, red / 255.0, green / 255.0, blue / 255.0,
                                width, height, fontSize, strokeWidth);
}

int BookPageEdits::MakeStampForm(int objectNum) {
  XDocEdit* editContext = context_.EditContext();
  CMyPDF* pdf = context_.Document();
  if (!editContext || !pdf) return 0;
  std::lock_guard lock(context_.BookLock());
  // Book lock first, then the document's: the same order as in RunPageEdit and Refresh.
  std::lock_guard docLock(pdf->DocLock());
  return editContext->createStampForm(objectNum, 1.0);
}

int BookPageEdits::StampForm(int objectNum, int page, int rotation, double x, double y) {
  XDocEdit* editContext = context_.EditContext();
  CMyPDF* pdf = context_.Document();
  if (!editContext || !pdf) return 0;
  context_.StopBackgroundWork();
  AnnounceLinksResetting();
  // MakeStampForm takes the book lock itself and lets it go on return, so it is called before the
  // block below takes that lock.
  const int form = MakeStampForm(objectNum);
  int placed = 0;
  {
    std::lock_guard lock(context_.BookLock());
    // When no form could be made, placed stays 0, no cache is touched and the method answers 0.
    if (form > 0) {
      XDocEditSession session;
      session.init(editContext, false);
      placed = session.placeXObject(form, page, rotation, x, y);
    }
    // The page numbering has not changed, so instead of a full Refresh just the links, the text
    // and the drawn pages are renewed.
    if (placed > 0) {
      context_.SetModified(true);
      pdf->ResetPageLinkCache();
      if (CPDFTextEngine* textEngine = context_.TextEngineIfMade()) textEngine->FlushCache();
      parts_.pageCache.RemoveAll();
      parts_.annotationCache.RemoveAll();
    }
  }
  if (placed <= 0) return 0;
  // Every page image went above; what is left to refresh, the rendered files and the thumbnail, is the page's.
  parts_.pageImages.PurgePageImages(page, false, 0, 0, 0, 0);
  return form;
}

int BookPageEdits::SaveSecuredCopy(int method, const QString& source, const QString& target,
                                   const QByteArray& userPassword, const QByteArray& ownerPassword, bool allowPrint,
                                   bool allowCopy, bool allowAnnotate, bool freshIds) {
  XDocEdit* editContext = context_.EditContext();
  if (!editContext) return 0;
  // The fields' check marks are brought up to date before the copy is written.
  if (CPDFFormFields* formFields = context_.FormFields()) formFields->RefreshAllCheckMarks();
  XDocEditSession session;
  session.init(editContext, false);
  const GString sourceName = utf8Path(source);
  const GString targetName = utf8Path(target);
  const GString user(userPassword.toStdString());
  const GString owner(ownerPassword.toStdString());
  // An empty source or target goes on as null, not as an empty name. The null second argument is
  // the place of the source's password, which SaveSecuredCopyAs fills. The two new passwords are
  // passed even when empty.
  return session.saveSecuredCopy(source.isEmpty() ? nullptr : &sourceName, nullptr,
                                 target.isEmpty() ? nullptr : &targetName, &user, &owner, allowPrint, allowCopy,
                                 allowAnnotate, method, freshIds);
}

int BookPageEdits::SaveSecuredCopyAs(const QByteArray& password, const QString& source, const QString& target) {
  XDocEdit* editContext = context_.EditContext();
  // Unlike SaveSecuredCopy, this needs a source file; an empty one does not stand for the open
  // document.
  if (!editContext || source.isEmpty()) return 0;
  XDocEditSession session;
  session.init(editContext, false);
  const GString sourceName = utf8Path(source);
  const GString targetName = utf8Path(target);
  const GString sourcePassword(password.toStdString());
  // Null user and owner passwords ask for a copy without security, so the three permissions passed
  // as false restrict nothing.
  return session.saveSecuredCopy(&sourceName, &sourcePassword, target.isEmpty() ? nullptr : &targetName, nullptr,
                                 nullptr, false, false, false, 4, true);
}

int BookPageEdits::FindPageByObjNum(int number) {
  if (!context_.IsOpen()) return 0;
  CMyPDF* pdf = context_.Document();
  std::lock_guard lock(pdf->DocLock());
  Catalog* catalog = pdf->GetDoc()->getCatalog();
  // Pages count from 1 and are searched in order under the document lock, so the cost grows with
  // the page count. The object number alone is compared, not its generation.
  for (int page = 1; page <= catalog->getNumPages(); ++page) {
    if (catalog->getPageRef(page).num == number) return page;
  }
  return 0;
}
