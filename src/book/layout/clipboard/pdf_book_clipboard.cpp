// The book's text selection, its copy to the clipboard and the permission queries that enable commands.

#include <QClipboard>
#include <QGuiApplication>

#include "book/core/book/pdf_book.h"
#include "book/core/document/my_pdf.h"
#include "book/layout/navigation/system_text.h"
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

int CPDFBook::ResetTextSelection() {
  selections_.Reset();
  return 0;
}

int CPDFBook::AddTextSelection(std::unique_ptr<CTextSelection> selection, bool searchHit) {
  return selections_.Add(std::move(selection), searchHit);
}

int CPDFBook::SelectText(int startPage, int startWord, int startChar, int endPage, int endWord, int endChar,
                         bool firstLine) {
  if (!IsOpen()) return 0;
  ResetTextSelection();
  // The reader's own selection replaces the shown hit: a find after it starts from the current page.
  if (findTool_) findTool_->ClearText();
  CPDFTextEngine* engine = GetTextEngine();
  if (!engine) return 0;
  return selections_.Select(*engine, {startPage, startWord, startChar, endPage, endWord, endChar}, firstLine);
}

int CPDFBook::CopySelectionToClipboard() {
  if (!IsOpen() || !CanCopy()) return 0;
  CPDFTextEngine* engine = GetTextEngine();
  if (!engine) return 0;
  const bool fromAnchors = selections_.Anchors().IsSet();
  std::unique_ptr<BookProgress> progress;
  if (fromAnchors && prompts_) progress = prompts_->openProgress(GetDisplayTitle());
  std::optional<std::u16string> text = selections_.CollectText(*engine, progress.get());
  if (progress) progress->close();
  if (!text || text->empty() || !CanCopy()) return 0;
  QString copied = QString::fromStdU16String(*text);
  if (const QString notice = copyNotice(*pdf_); !notice.isEmpty()) copied += QStringLiteral("\r\n") + notice;
  if (!putOnClipboard(copied)) return 0;
  if (!fromAnchors && view_) view_->Invalidate();
  return static_cast<int>(copied.size());
}

bool CPDFBook::CanPrint() const { return pdf_ && !IsStreaming() && pdf_->CanPrint(); }
bool CPDFBook::CanModify() const { return pdf_ && !IsStreaming() && pdf_->CanModify(); }
bool CPDFBook::CanCopy() const { return pdf_ && pdf_->CanCopy(); }
bool CPDFBook::CanAddNotes() const { return pdf_ && !IsStreaming() && pdf_->CanAddNotes(); }
bool CPDFBook::CanSave(bool checkStreaming) const {
  return pdf_ && !(checkStreaming && IsStreaming()) && pdf_->CanSave();
}
bool CPDFBook::CanAnnotate() const { return pdf_ && pdf_->CanAnnotate(); }

bool CPDFBook::HasSecurity() const {
  if (!pdf_) return false;
  const PDFDoc* doc = pdf_->GetDoc();
  return pdf_->GetSecurityHandler() || (doc && doc->getSecurityHandler());
}
