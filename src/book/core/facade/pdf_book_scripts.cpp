#include <unistd.h>

#include <QObject>
#include <mutex>

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/core/scripts/document_scripts.h"
#include "book/forms/script/script_engine.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/optcontent/ocgs.h"
#include "engine/core/xref/xref.h"

// The scripts an open hands to the script host: the information script, then the Names tree's JavaScript.
QStringList CPDFBook::CollectDocumentScripts() const {
  QStringList scripts;
  PDFDoc* doc = GetPDFDoc();
  if (!doc) return scripts;
  std::lock_guard lock(state_->pdf->DocLock());
  scripts.append(BuildDocumentInfoScript(state_->pdf->GetInfoDict()));
  XRef* xref = doc->getXRef();
  const Object catalog = xref->fetch(xref->getRootNum(), xref->getRootGen());
  const Object names = catalog.isDict() ? catalog.dictLookup("Names") : Object::null();
  if (!names.isDict()) return scripts;
  const Object tree = names.dictLookupNF("JavaScript");
  CollectNameTreeScripts(tree.fetch(xref), scripts, tree.isRef() ? tree.getRef() : Ref::none());
  return scripts;
}

const QString& CPDFBook::GetScriptDocumentId() const { return state_->scriptDocumentId; }

QObject* CPDFBook::GetScriptWork() const { return state_->scriptWork.get(); }

void CPDFBook::StartDocumentScripts() {
  // Unique among the open books of all processes of the user, and free of quotes and backslashes.
  state_->scriptDocumentId =
      QString::asprintf("%s--%08X%08x%p", state_->cacheKey.toUtf8().constData(), static_cast<unsigned>(::getpid()),
                        static_cast<unsigned>(::gettid()), static_cast<const void*>(this));
  state_->scriptWork = std::make_unique<QObject>();
  // Opened while another document's script waits in an alert, the document is registered once that has ended, so
  // that the script keeps its own document current.
  RunWhenScriptsIdle(state_->scriptWork.get(), [this] {
    const QString& id = state_->scriptDocumentId;
    RegisterScriptDocument(this, id);
    // Collected under the document lock, run after it has been left: scripts take the document lock themselves.
    const QStringList scripts = CollectDocumentScripts();
    if (!BeginDocumentScript(id)) return;
    for (const QString& script : scripts) RunDocumentScript(script);
    EndDocumentScript(id);
  });
}

void CPDFBook::EndDocumentScripts() {
  if (state_->scriptDocumentId.isEmpty()) return;
  // What still waited for the host goes with the document.
  state_->scriptWork.reset();
  UnregisterScriptDocument(state_->scriptDocumentId);
  state_->scriptDocumentId.clear();
}

// The number of the layers' current on/off combination (0 without layers), also given to the engine wrapper.
int CPDFBook::UpdateLayerStateId() { return state_->layerStates.Update(state_->pdf.get()); }

// The layers of the document's default configuration again; no repaint is asked for.
void CPDFBook::ResetLayers() {
  if (!IsOpen()) return;
  StopBackgroundWork();
  std::lock_guard bookLock(state_->bookLock);
  std::lock_guard docLock(state_->pdf->DocLock());
  if (OCGs* layers = GetPDFDoc()->getOptionalContent()) {
    layers->resetToDefault();
    UpdateLayerStateId();
  }
}

// Switches one layer; the window repaints when the combination's number changed.
void CPDFBook::SetLayerVisible(OptionalContentGroup* group, bool on) {
  if (!group) return;
  const int before = state_->layerStates.Current();
  StopBackgroundWork();
  int after = before;
  {
    std::lock_guard lock(state_->bookLock);
    group->setState(on);
    after = UpdateLayerStateId();
  }
  if (after != before && state_->view) state_->view->Invalidate();
}
