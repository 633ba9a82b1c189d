// The book's page edits and copies: each stops the background work, edits the document through a page-edit record
// and rebuilds what hangs off the page numbering.
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <mutex>
#include <vector>

#include "book/annots/edit/book_annotations.h"
#include "book/core/document/my_pdf.h"
#include "book/core/environment/text_helpers.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/core/strings/book_strings.h"
#include "book/editing/session/doc_edit_session.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/articles/articles.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/attachments/embedded_files.h"
#include "engine/core/file/file_open.h"
#include "engine/core/writer/incremental_writer.h"

namespace {

GString utf8Path(const QString& path) { return GString(CStringToUtf8(path)); }

}  // namespace

int CPDFBook::State::RunPageEdit(const std::function<int(XDocEditSession&)>& operation, bool refresh) {
  if (!editContext || !pdf) return 0;
  book.StopBackgroundWork();
  if (refresh) AnnounceLinksResetting();
  std::lock_guard lock(bookLock);
  // The page object under every personal bookmark, so that each stays with its page.
  std::vector<Ref> tagPages;
  if (refresh) {
    std::lock_guard docLock(pdf->DocLock());
    Catalog* catalog = pdf->GetDoc()->getCatalog();
    const CUserTagManager& tags = bookmarks.Tags();
    for (int i = 0; i < tags.GetCount(); ++i) {
      const int page = tags.GetTagAt(i)->page;
      tagPages.push_back(page >= 1 && page <= catalog->getNumPages() ? catalog->getPageRef(page) : Ref{0, 0});
    }
  }
  XDocEditSession session;
  session.init(editContext.get(), false);
  const int result = operation(session);
  session.release();
  if (result > 0 && refresh) RefreshAfterPageChange(&tagPages);
  return result;
}

int CPDFBook::State::RunWrite(const QString& target, const std::function<int(XDocEditSession&)>& write) {
  setLastSystemError(0);
  bool refused = false;
  const int result = RunPageEdit(
      [&](XDocEditSession& session) {
        const int written = write(session);
        refused = session.refusedExport();
        return written;
      },
      false);
  // A refusal (a range or an area the document cannot give) stays quiet; a file that could not be written is said
  // so, with the system's reason when there is one.
  if (result <= 0 && !refused) ShowMessage(PagesNotExportedMessage(target, lastSystemError()));
  return result;
}

void CPDFBook::State::AnnounceLinksResetting() {
  if (view && view->GetWindow()) view->SendNotify(BookNotification::kLinksResetting, 0);
}

int CPDFBook::State::RefreshAfterPageChange(const std::vector<Ref>* tagPages) {
  if (!pdf) return 0;
  PDFDoc* doc = pdf->GetDoc();
  {
    std::lock_guard docLock(pdf->DocLock());
    pageCount = doc->getCatalog()->getNumPages();
  }
  MarkModified();
  book.Navigation().BuildPageLabelMap();
  pdf->ResetPageLinkCache();
  // The text engine counts the pages when it is made: a new one reaches pages added since.
  if (textEngine) textEngine->Destroy();
  textEngine.reset();
  pageImages->RemoveAll();
  annotImages->RemoveAll();
  printImages->RemoveAll();

  std::vector<CPageViewInfo> keptTags;
  QStringList droppedTalks;
  // The list takes its own lock, which comes before the document's.
  annotList->Detach();
  annotList->Attach(editContext.get(), doc);
  {
    std::lock_guard docLock(pdf->DocLock());
    // Field and widget numbers follow the pages: the tree is read again.
    formFields->Reset();
    formFields->Init(doc, editContext.get());
    // The quiz widgets name widgets by the old numbering: they are made again below.
    if (quiz) quiz->RemoveAll();
    if (talkClient) {
      for (int i = talkClient->GetTalkCount() - 1; i >= 0; --i) {
        CTalk* talk = talkClient->GetTalk(i);
        droppedTalks << talk->talkId;
        talkClient->DropTalk(talk);
      }
    }
    CUserTagManager& tags = bookmarks.Tags();
    Catalog* catalog = doc->getCatalog();
    for (int i = 0; i < tags.GetCount(); ++i) {
      CPageViewInfo tag = *tags.GetTagAt(i);
      if (tagPages && static_cast<std::size_t>(i) < tagPages->size()) {
        const Ref ref = (*tagPages)[static_cast<std::size_t>(i)];
        tag.page = ref.num > 0 ? catalog->findPage(ref.num, ref.gen) : 0;
      }
      if (tag.page >= 1 && tag.page <= pageCount) keptTags.push_back(tag);
    }
    bookmarks.PdfList().FreeAll();
    bookmarks.LoadPdfList(editContext.get(), doc);
    tags.RemoveTag(-1);
    embeddedFiles = std::make_unique<EmbeddedFiles>(doc, editContext.get(), writer.get());
    articles = doc->makeArticles(0);
  }
  // The in-PDF list's entries become tags again; the other personal bookmarks follow their pages.
  CUserTagManager& tags = bookmarks.Tags();
  tags.LoadFromPDF(bookmarks.PdfList());
  for (const CPageViewInfo& tag : keptTags) {
    if (tags.FindByPage(tag.page) < 0)
      tags.AddTag(CUserTagManager::kKeepColor, nullptr, std::make_unique<CPageViewInfo>(tag));
  }
  // The annotation objects are read again for the new numbering: the old ones go first.
  annotManager->RemoveAll();
  book.Annotations().LoadPageAnnotations(0);
  if (quiz) quiz->Load();
  // The notes are mapped again from the annotations read; those that did not come back (their page went) are
  // deleted on the server too.
  if (talkClient) talkClient->QueueDeletesOfUnmapped(droppedTalks);
  return pageCount;
}

int CPDFBook::RefreshAfterPageChange() {
  if (!state_->pdf) return 0;
  StopBackgroundWork();
  state_->AnnounceLinksResetting();
  std::lock_guard lock(state_->bookLock);
  return state_->RefreshAfterPageChange(nullptr);
}

int CPDFBook::DeletePage(int page) {
  if (GetPageCount() < 1) return 0;
  const int result = state_->RunPageEdit([page](XDocEditSession& s) { return s.deletePage(page); }, true);
  if (result > 0 && GetPageCount() < state_->navigation.SpreadStart())
    state_->navigation.GoToPage(GetPageCount(), true);
  return result;
}

int CPDFBook::InsertBlankPage(int position) {
  return state_->RunPageEdit([position](XDocEditSession& s) { return s.insertBlankPage(position); }, true);
}

int CPDFBook::MovePage(int from, int to) {
  return state_->RunPageEdit([from, to](XDocEditSession& s) { return s.movePage(from, to); }, true);
}

int CPDFBook::CopyPage(int from, int to) {
  return state_->RunPageEdit([from, to](XDocEditSession& s) { return s.copyPage(from, to); }, true);
}

int CPDFBook::RotatePage(int page, int delta) {
  const int current = page >= 1 && page <= GetPageCount() ? GetPageRotation(page, 0) : 0;
  return state_->RunPageEdit([&](XDocEditSession& s) { return s.rotatePage(current + delta, page); }, true);
}

int CPDFBook::ImportPages(const QString& path, int position) {
  if (path.isEmpty()) return 0;
  const GString name = utf8Path(path);
  return state_->RunPageEdit([&](XDocEditSession& s) { return s.importPages(name, position, nullptr); }, true);
}

int CPDFBook::ExportPages(const QString& path, std::span<const int> pairs) {
  if (pairs.size() < 2 || path.isEmpty()) return 0;
  const std::vector<int> ranges(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(pairs.size() / 2 * 2));
  const GString name = utf8Path(path);
  return state_->RunWrite(path, [&](XDocEditSession& s) { return s.exportPages(ranges, &name); });
}

int CPDFBook::StampText(const std::u16string& text, int red, int green, int blue, const GString* fontName, int stroke,
                        double* widthOut, double* heightOut, double width, double height, double fontSize,
                        double strokeWidth) {
  if (!state_->editContext) return 0;
  std::lock_guard lock(state_->bookLock);
  return state_->editContext->stampText(text, fontName, stroke, widthOut, heightOut, red / 255.0, green / 255.0,
                                        blue / 255.0, width, height, fontSize, strokeWidth);
}

int CPDFBook::MakeStampForm(int objectNum) {
  if (!state_->editContext || !state_->pdf) return 0;
  std::lock_guard lock(state_->bookLock);
  std::lock_guard docLock(state_->pdf->DocLock());
  return state_->editContext->createStampForm(objectNum, 1.0);
}

int CPDFBook::StampForm(int objectNum, int page, int rotation, double x, double y) {
  if (!state_->editContext || !state_->pdf) return 0;
  StopBackgroundWork();
  state_->AnnounceLinksResetting();
  const int form = MakeStampForm(objectNum);
  int placed = 0;
  {
    std::lock_guard lock(state_->bookLock);
    if (form > 0) {
      XDocEditSession session;
      session.init(state_->editContext.get(), false);
      placed = session.placeXObject(form, page, rotation, x, y);
    }
    if (placed > 0) {
      state_->MarkModified();
      state_->pdf->ResetPageLinkCache();
      if (state_->textEngine) state_->textEngine->FlushCache();
      state_->pageImages->RemoveAll();
      state_->annotImages->RemoveAll();
    }
  }
  if (placed <= 0) return 0;
  // Every page image went above; what is left to refresh, the rendered files and the thumbnail, is the page's.
  state_->pageImageStore.PurgePageImages(page, false, 0, 0, 0, 0);
  return form;
}

int CPDFBook::SaveSecuredCopy(int method, const QString& source, const QString& target, const QByteArray& userPassword,
                              const QByteArray& ownerPassword, bool allowPrint, bool allowCopy, bool allowAnnotate,
                              bool freshIds) {
  if (!state_->editContext) return 0;
  if (state_->formFields) state_->formFields->RefreshAllCheckMarks();
  XDocEditSession session;
  session.init(state_->editContext.get(), false);
  const GString sourceName = utf8Path(source);
  const GString targetName = utf8Path(target);
  const GString user(userPassword.toStdString());
  const GString owner(ownerPassword.toStdString());
  return session.saveSecuredCopy(source.isEmpty() ? nullptr : &sourceName, nullptr,
                                 target.isEmpty() ? nullptr : &targetName, &user, &owner, allowPrint, allowCopy,
                                 allowAnnotate, method, freshIds);
}

int CPDFBook::SaveSecuredCopyAs(const QByteArray& password, const QString& source, const QString& target) {
  if (!state_->editContext || source.isEmpty()) return 0;
  XDocEditSession session;
  session.init(state_->editContext.get(), false);
  const GString sourceName = utf8Path(source);
  const GString targetName = utf8Path(target);
  const GString sourcePassword(password.toStdString());
  return session.saveSecuredCopy(&sourceName, &sourcePassword, target.isEmpty() ? nullptr : &targetName, nullptr,
                                 nullptr, false, false, false, 4, true);
}

bool CPDFBook::SaveCopyTo(const QString& target) {
  if (state_->IsStreaming() || !CanSave(false) || !IsOpen() || HasSecurity() || target.isEmpty()) return false;
  if (state_->SameFileAsOpened(target)) return false;
  state_->CancelAndAwaitJobs();
  const GString name = utf8Path(target);
  int result;
  if (IsModified()) {
    if (state_->formFields) state_->formFields->RefreshAllCheckMarks();
    XDocEditSession session;
    session.init(state_->editContext.get(), false);
    result = session.saveCompactedCopy(name);
  } else {
    result = state_->editContext->writeFullCopy(nullptr, &name);
  }
  if (result > 0) return true;
  // Without a reason from the system the user still hears that the copy was not written.
  state_->ShowLastFileError();
  return false;
}

int CPDFBook::FindPageByObjNum(int number) {
  if (!IsOpen()) return 0;
  std::lock_guard lock(state_->pdf->DocLock());
  Catalog* catalog = state_->pdf->GetDoc()->getCatalog();
  for (int page = 1; page <= catalog->getNumPages(); ++page) {
    if (catalog->getPageRef(page).num == number) return page;
  }
  return 0;
}
