/*
 * Owns the quiz widgets of a book, finds them by object number and draws their marks onto rendered
 * pages. Load turns the quiz fields of the form into widgets, which then live until RemoveAll. The
 * mark lock guards the widget list, its index and the state the marks are drawn from. DrawPage
 * copies what it needs under that lock and paints afterwards, so painting does not hold up changes
 * to an answer.
 */
#include "book/forms/quiz/quiz_manager.h"

#include <QPainter>

#include "book/annots/list/annot_list.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_book.h"
#include "book/forms/quiz/quiz_names.h"
#include "engine/annot/annotation/annot.h"

namespace {

// Entries that are not drawn, or are a popup or reply, carry no marks.
constexpr int kHiddenFlag = 0x2;
constexpr int kNoViewFlag = 0x20;
constexpr int kPopupOrReplyMark = 0x4000;

}  // namespace

// Only references are kept, so the book, the annotation list and the fields must outlive the
// manager.
CVeltoTestManager::CVeltoTestManager(QuizBook& book, CPDFAnnotList& annots, CPDFFormFields& fields)
    : book_(book), annots_(annots), fields_(fields), reads_(fields) {}

CVeltoTestManager::~CVeltoTestManager() { RemoveAll(); }

QuizKind CVeltoTestManager::KindOf(int field) const { return QuizKindFromName(reads_.GetTestType(field)); }

std::unique_ptr<CVeltoTestWidget> CVeltoTestManager::MakeWidget(const QuizWidgetSource& source, QuizKind kind) {
  // A lambda, so the box state is looked up only for the kind that needs it.
  auto boxOn = [&] { return fields_.IsBoxChecked(source.field, source.widget); };
  if (source.question) {
    if (kind == QuizKind::kSpotDifference) return std::make_unique<CSpotDifferenceWidget>(*this, source, boxOn());
    return std::make_unique<CVeltoTestWidget>(*this, source);
  }
  // A line answer that is not a choice field falls through to the plain widget, as it has no
  // options to aim at.
  if (kind == QuizKind::kLine && source.fieldType == u"Ch") return std::make_unique<CPairLineWidget>(*this, source);
  if (kind == QuizKind::kColoring) return std::make_unique<CColoringWidget>(*this, source);
  if (kind == QuizKind::kSpotDifference) return std::make_unique<CSpotDifferenceWidget>(*this, source, boxOn());
  return std::make_unique<CVeltoTestWidget>(*this, source);
}

void CVeltoTestManager::AddWidget(std::unique_ptr<CVeltoTestWidget> widget) {
  std::lock_guard lock(markLock_);
  // The index takes the raw pointer before the move below empties the parameter. It stays valid
  // when the vector grows, since only the owning pointers are moved.
  byObjNum_[widget->ObjNum()].push_back(widget.get());
  widgets_.push_back(std::move(widget));
}

// Only adds: widgets from an earlier call stay, so RemoveAll has to come first when the form is
// read again. Returns the number of widgets made by this call.
int CVeltoTestManager::Load() {
  const int checkOnClick = book_.GetQACheckOnClick();
  int made = 0;
  for (int field = 0; field < fields_.GetCount(); ++field) {
    QuizWidgetSource source;
    source.name = reads_.Name(field);
    if (!quiz_names::IsQuizWidgetName(source.name)) continue;
    source.field = field;
    source.fieldType = reads_.Type(field);
    source.kindName = reads_.GetTestType(field);
    source.question = quiz_names::IsQuestionName(source.name);
    const QuizKind kind = QuizKindFromName(source.kindName);
    for (int w = 0; w < fields_.GetWidgetCount(field); ++w) {
      source.widget = w;
      source.objNum = fields_.GetWidgetObjNum(field, w);
      source.page = fields_.GetWidgetPage(field, w);
      std::unique_ptr<CVeltoTestWidget> widget = MakeWidget(source, kind);
      // With -1 the document gives no answer and the widget keeps its own setting.
      if (source.question && checkOnClick >= 0) widget->SetCheckOnClick(checkOnClick != 0);
      AddWidget(std::move(widget));
      ++made;
    }
  }
  return made;
}

void CVeltoTestManager::RemoveAll() {
  std::vector<std::unique_ptr<CVeltoTestWidget>> gone;
  {
    std::lock_guard lock(markLock_);
    // Index and owners are emptied under one lock, so a lookup made under it cannot return a
    // widget that is about to be destroyed.
    byObjNum_.clear();
    gone.swap(widgets_);
  }
  // Widgets go after the lock: a colouring widget's editor is a window of the GUI.
}

// Takes no lock, because DrawPage calls it while holding the mark lock. When several widgets share
// an object number, the one added last is returned.
CVeltoTestWidget* CVeltoTestManager::FindWidget(int objNum) const {
  const auto found = byObjNum_.find(objNum);
  return found == byObjNum_.end() || found->second.empty() ? nullptr : found->second.back();
}

int CVeltoTestManager::WidgetCount() const { return static_cast<int>(widgets_.size()); }

CVeltoTestWidget* CVeltoTestManager::FindFieldWidget(int field) const {
  if (fields_.GetWidgetCount(field) < 1) return nullptr;
  return FindWidget(fields_.GetWidgetObjNum(field, 0));
}

bool CVeltoTestManager::WithEntry(int page, int objNum, const std::function<void(CPDFAnnotList&, int)>& read) const {
  // The scope ends also a selection that selected nothing: an unmatched end would end a selection that an outer
  // caller of this thread holds.
  const ScopedPageSelection selection(&annots_, page);
  const int i = selection ? annots_.FindByObjNum(objNum) : -1;
  // The index belongs to the selected page, so the callback must use it before the selection ends
  // and must not keep it.
  if (i >= 0) read(annots_, i);
  return i >= 0;
}

void CVeltoTestManager::InvalidateWidget(const CVeltoTestWidget& widget) {
  const DRect& r = widget.Rect();
  annots_.AddChange(widget.Page(), AnnotChange::kPageImage, r.x1, r.y1, r.x2, r.y2);
  const DRect& repaint = widget.RepaintRect();
  // A widget that paints beyond its own rectangle, such as a line reaching to its targets, reports
  // the larger area as a second change.
  if (!(repaint == r)) {
    annots_.AddChange(widget.Page(), AnnotChange::kPageImage, repaint.x1, repaint.y1, repaint.x2, repaint.y2);
  }
}

// The result is in field order, which CheckAnswer relies on when it pairs values and key parts by
// position.
std::vector<int> CVeltoTestManager::AnswerFields(const CVeltoTestWidget& question) const {
  const QString prefix = quiz_names::AnswerPrefixOf(question.FullName());
  std::vector<int> answers;
  for (int f = 0; f < fields_.GetCount(); ++f) {
    if (f != question.Field() && reads_.Name(f).startsWith(prefix)) answers.push_back(f);
  }
  return answers;
}

int CVeltoTestManager::WriteValue(int field, const QString& text) { return fields_.SetValue(field, &text); }

// Runs in three steps: collect the visible widgets while the page is selected, copy their marks
// under the mark lock, then paint with neither held. The lock is not held during the selection.
void CVeltoTestManager::DrawPage(int page, QImage& image, double dpi, const QRect& drawn) {
  {
    std::lock_guard lock(markLock_);
    if (widgets_.empty()) return;
  }
  const std::optional<DRect> box = book_.PageBox(page);
  if (!box || image.isNull()) return;
  struct Seen {
    int objNum;
    DRect rect;
  };
  std::vector<Seen> seen;
  {
    const ScopedPageSelection selection(&annots_, page);
    for (int i = 0; i < selection.count(); ++i) {
      const Annot* entry = annots_.GetEntry(i);
      if (!entry || !entry->isType("Widget")) continue;
      if (entry->getFlags() & (kHiddenFlag | kNoViewFlag | kPopupOrReplyMark)) continue;
      // An entry without an object number cannot be looked up in the index.
      if (entry->getRef().num < 1) continue;
      seen.push_back({entry->getRef().num, {entry->getXMin(), entry->getYMin(), entry->getXMax(), entry->getYMax()}});
    }
  }
  std::vector<QuizMarkEntry> marks;
  {
    std::lock_guard lock(markLock_);
    for (const Seen& s : seen) {
      if (const CVeltoTestWidget* widget = FindWidget(s.objNum)) marks.push_back({s.rect, widget->CopyMark()});
    }
  }
  if (marks.empty()) return;
  // Page units are 1/72 inch, so 144 dpi gives a scale of 2 pixels per unit.
  const QuizPageFrame frame{*box, book_.PageImageRotation(page), dpi / 72.0, drawn};
  QPainter painter(&image);
  DrawQuizMarks(painter, frame, marks);
}
