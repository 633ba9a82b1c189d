#include <vector>

#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/layout/navigation/open_file_list.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/list/annots.h"
#include "engine/annot/media/link_rendition.h"

int CPDFBook::GetPageLabel(int page, QString& label) const { return state_->navigation.GetPageLabel(page, label); }
int CPDFBook::FindPageByLabel(const QString& label) { return state_->navigation.FindPageByLabel(label); }
int CPDFBook::FindPageByRef(const LinkDest* dest) const { return state_->navigation.FindPageByRef(dest); }

// Records the book's window as the one showing the file.
void CPDFBook::RegisterOpenFile(const QString& path) {
  open_file_list::Register(path, state_->view ? state_->view->GetWindow() : nullptr);
}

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
    Annots* annots = state_->actions.GetPageAnnots(page);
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
    state_->actions.ExecuteAction(p.action, p.annot, nullptr, trigger.isEmpty() ? nullptr : &trigger);
  }
}
