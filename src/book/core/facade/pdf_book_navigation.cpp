#include <vector>

#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/layout/navigation/open_file_list.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/list/annots.h"
#include "engine/annot/media/link_rendition.h"

// Goes to the page (clamped) and tells the window: code 2, then with scroll code 1. 0 without a document.
int CPDFBook::GoToPage(int page, bool scroll) { return state_->navigation.GoToPage(page, scroll); }
// Like GoToPage, but an adjacent spread of the page modes is reached by a page turn.
int CPDFBook::TurnToPage(int page) { return state_->navigation.TurnToPage(page); }
bool CPDFBook::CanGoPrev() const { return state_->navigation.CanGoPrev(); }
bool CPDFBook::CanGoNext() const { return state_->navigation.CanGoNext(); }
// One page, row or spread back or on.
void CPDFBook::GoPrevPage() { state_->navigation.GoPrevPage(); }
void CPDFBook::GoNextPage() { state_->navigation.GoNextPage(); }
bool CPDFBook::CanGoFirst() const { return state_->navigation.CanGoFirst(); }
void CPDFBook::GoFirstPage() { state_->navigation.GoFirstPage(); }
bool CPDFBook::CanGoLast() const { return state_->navigation.CanGoLast(); }
void CPDFBook::GoLastPage() { state_->navigation.GoLastPage(); }
// Makes current the page that the client rectangle shows (a point: the page under it); answers it.
int CPDFBook::UpdateCurrentPage(const QRect& clientRect) { return state_->navigation.UpdateCurrentPage(clientRect); }
// GUI thread, as it may lay out again; render workers ask GetLayoutSnapshot() instead.
bool CPDFBook::IsPageVisible(int page) const { return state_->navigation.IsPageVisible(page); }
std::pair<int, int> CPDFBook::GetVisiblePageRange() const { return state_->navigation.GetVisiblePageRange(); }
std::pair<int, int> CPDFBook::GetCurrentSpread() const { return state_->navigation.GetCurrentSpread(); }
int CPDFBook::BuildPageLabelMap() { return state_->navigation.BuildPageLabelMap(); }
int CPDFBook::GetPageLabel(int page, QString& label) const { return state_->navigation.GetPageLabel(page, label); }
int CPDFBook::FindPageByLabel(const QString& label) { return state_->navigation.FindPageByLabel(label); }
int CPDFBook::FindPageByRef(const LinkDest* dest) const { return state_->navigation.FindPageByRef(dest); }

// Records the book's window as the one showing the file.
void CPDFBook::RegisterOpenFile(const QString& path) {
  open_file_list::Register(path, state_->view ? state_->view->GetWindow() : nullptr);
}

// What an action asked to open next, taken by OnOpenRequest.
void CPDFBook::SetPendingOpen(const QString& filePath, const QString& url) {
  state_->navigation.SetPendingOpen(filePath, url);
}

int CPDFBook::OnOpenRequest(long long argument) { return state_->navigation.OnOpenRequest(argument); }

// The actions are gathered while the annotation list holds the page, and run once it has let go: an action may
// turn pages, play media or edit annotations, which takes the list again from other windows' work.
void CPDFBook::ExecuteAnnotEventActions(int page, const char* event) {
  if (event == nullptr || GetPageCount() < 1 || page < 1 || page > GetPageCount()) return;
  if (state_->view == nullptr || state_->view->GetWindow() == nullptr) return;
  struct Pending {
    LinkAction* action;
    Annot* annot;
  };
  std::vector<Pending> pending;
  {
    ScopedPageSelection selection(GetAnnotList(), page);
    Annots* annots = GetPageAnnots(page);
    for (int i = 0; annots != nullptr && i < annots->getNumAnnots(); ++i) {
      Annot* annot = annots->getAnnot(i);
      LinkAction* action = annot != nullptr ? annot->getAdditionalAction(event) : nullptr;
      if (action != nullptr) pending.push_back({action, annot});
    }
  }
  const QString trigger = QString::fromLatin1(event);
  for (const Pending& p : pending) {
    // A rendition played by a page event starts from its beginning, not at the subtitle last chosen.
    if (p.action->getKind() == LinkActionKind::Rendition) {
      auto* rendition = static_cast<LinkRendition*>(p.action);
      if (rendition->getNumSubtitles() > 0) rendition->currentSubtitle = -1;
    }
    ExecuteAction(p.action, p.annot, nullptr, trigger.isEmpty() ? nullptr : &trigger);
  }
}
