// The book's text selection, its copy to the clipboard and the permission queries that enable commands.

#include <QClipboard>
#include <QGuiApplication>

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/core/strings/system_text.h"
#include "book/layout/search/text_find_tool.h"
#include "book/layout/selection/text_selection.h"
#include "engine/core/document/pdf_doc.h"

namespace {

// The entry of the document's Info dictionary whose text goes with every copy, "\n" written as backslash and n.
constexpr const char* kCopyNoticeKey = "_text_copyright_";

QString copyNotice(const CMyPDF& pdf) {
  const Object info = pdf.GetInfoDict();
  if (!info.isDict()) return {};
  const Object entry = info.dictLookup(kCopyNoticeKey);
  if (!entry.isString()) return {};
  QString notice;
  DecodePdfText(&entry.getString(), notice);
  return notice.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
}

// The clipboard of the running program; false without one or when it does not take the text.
bool putOnClipboard(const QString& text) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(text);
  return clipboard->text() == text;
}

}  // namespace

// Replaces the selection; the pieces added, 1 for a selection too long to build now, 0 without a document.
int CPDFBook::SelectText(int startPage, int startWord, int startChar, int endPage, int endWord, int endChar,
                         bool firstLine) {
  if (!IsOpen()) return 0;
  state_->selections.Reset();
  // The reader's own selection replaces the shown hit: a find after it starts from the current page.
  if (state_->findTool) state_->findTool->ClearText();
  CPDFTextEngine* engine = GetTextEngine();
  if (!engine) return 0;
  return state_->selections.Select(*engine, {startPage, startWord, startChar, endPage, endWord, endChar}, firstLine);
}

// The selected text (and the document's copy notice) onto the clipboard; how many UTF-16 units, 0 on failure.
int CPDFBook::CopySelectionToClipboard() {
  if (!IsOpen() || !CanCopy()) return 0;
  CPDFTextEngine* engine = GetTextEngine();
  if (!engine) return 0;
  const bool fromAnchors = state_->selections.Anchors().IsSet();
  std::unique_ptr<BookProgress> progress;
  if (fromAnchors && state_->prompts) progress = state_->prompts->openProgress(GetDisplayTitle());
  std::optional<std::u16string> text = state_->selections.CollectText(*engine, progress.get());
  if (progress) progress->close();
  if (!text || text->empty() || !CanCopy()) return 0;
  QString copied = QString::fromStdU16String(*text);
  if (const QString notice = copyNotice(*state_->pdf); !notice.isEmpty()) copied += QStringLiteral("\r\n") + notice;
  if (!putOnClipboard(copied)) return 0;
  if (!fromAnchors && state_->view) state_->view->Invalidate();
  return static_cast<int>(copied.size());
}

// The document's permissions; false without a document wrapper, and for some while the document is streamed.
bool CPDFBook::CanPrint() const { return state_->pdf && !state_->IsStreaming() && state_->pdf->CanPrint(); }
bool CPDFBook::CanModify() const { return state_->pdf && !state_->IsStreaming() && state_->pdf->CanModify(); }
bool CPDFBook::CanCopy() const { return state_->pdf && state_->pdf->CanCopy(); }
bool CPDFBook::CanAddNotes() const { return state_->pdf && !state_->IsStreaming() && state_->pdf->CanAddNotes(); }
bool CPDFBook::CanSave(bool checkStreaming) const {
  return state_->pdf && !(checkStreaming && state_->IsStreaming()) && state_->pdf->CanSave();
}
bool CPDFBook::CanAnnotate() const { return state_->pdf && state_->pdf->CanAnnotate(); }

bool CPDFBook::HasSecurity() const {
  if (!state_->pdf) return false;
  const PDFDoc* doc = state_->pdf->GetDoc();
  return state_->pdf->GetSecurityHandler() || (doc && doc->getSecurityHandler());
}
