// The annotation layer's in-place editing of free text: the layer's editor stands over the object while its
// document entry is hidden, so that only the editor's text shows; the object's box follows the text as it is
// typed, and the text goes into the object and its entry when the edit is committed.
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/editors/field_font.h"
#include "app/view/editors/tb_edit.h"
#include "app/view/page_window/page_window.h"
#include "app/view/scrap_layer/scrap_geometry.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/redact_annot.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/actions/book_actions.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "engine/core/geometry/layout_tenths.h"
#include "engine/core/geometry/number_limits.h"

namespace {

// Without a size in its appearance the text is 12 points.
constexpr int kDefaultFontHeight = 120;
// The border is drawn centred on the box, half again its width inside.
constexpr double kBorderInset = 1.5;

// What the editor is set up with, read from the object's document entry.
struct FreeTextEntry {
  double fontSize = 0;
  int quadding = 0;
  int relativeRotation = 0;
  bool typewriter = false;
  QColor borderColor;
  double borderWidth = 0;
  QColor textColor = Qt::black;
  DRect rect;
  QString fontName;
};

// The document's components held to 0..1 first: a float conversion of one far outside it is undefined.
QColor colorOf(double r, double g, double b) {
  return QColor::fromRgbF(static_cast<float>(HeldColourComponent(r)), static_cast<float>(HeldColourComponent(g)),
                          static_cast<float>(HeldColourComponent(b)));
}

bool isTypewriter(const std::optional<GString>& intent) {
  return intent && (intent->view() == "FreeTextTypewriter" || intent->view() == "FreeTextTypeWriter");
}

FreeTextEntry readEntry(CPDFAnnotList& list, int i) {
  FreeTextEntry e;
  e.fontSize = list.GetFontSize(i);
  e.quadding = list.GetAlignment(i);
  e.relativeRotation = list.GetRelativeRotation(i);
  e.typewriter = isTypewriter(list.GetNameEntry(i, "IT"));
  double r = 0, g = 0, b = 0;
  if (list.GetColor(i, r, g, b) > 0) {
    e.borderColor = colorOf(r, g, b);
    e.borderWidth = list.GetBorderWidth(i);
  }
  if (list.GetTextColor(i, r, g, b) > 0) e.textColor = colorOf(r, g, b);
  list.GetRect(i, e.rect.x1, e.rect.y1, e.rect.x2, e.rect.y2, true);
  for (double* side : {&e.rect.x1, &e.rect.y1, &e.rect.x2, &e.rect.y2}) *side = HeldCoordinate(*side);
  e.rect = OrderedDRect(e.rect);
  if (const std::optional<GString> font = list.GetFontName(i)) {
    e.fontName = QString::fromUtf8(font->view().data(), static_cast<qsizetype>(font->view().size()));
  }
  return e;
}

// The box reaches to the page's edge in the direction the text grows: a typewriter note along its lines and down,
// a text box only down, each turned with the text.
DRect extendToPage(DRect r, const PageBox& page, int rotation, bool typewriter) {
  const DRect box{page[0], page[1], page[2], page[3]};
  if (typewriter) return RunEditingArea(r, page, (rotation + 360) % 360);
  switch (rotation) {
    case 90:
      r.x2 = box.x2;
      break;
    case 180:
      r.y2 = box.y2;
      break;
    case 270:
      r.x1 = box.x1;
      break;
    default:
      r.y1 = box.y1;
      break;
  }
  return r;
}

// The rectangle grown from the corner that stays, chosen by the text's quarter turns, to the size.
QRect growFromAnchor(QRect r, QSize size, int quarterTurns) {
  switch (quarterTurns) {
    case 1:
      return QRect(QPoint(r.right() + 1 - size.width(), r.top()), size);
    case 2:
      return QRect(QPoint(r.right() + 1 - size.width(), r.bottom() + 1 - size.height()), size);
    case 3:
      return QRect(QPoint(r.left(), r.bottom() + 1 - size.height()), size);
    default:
      return QRect(r.topLeft(), size);
  }
}

}  // namespace

bool CLayerAnnotation::BeginFreeTextEdit(CVeltoAnnotation* a) {
  if (a == nullptr || a->type != annot_type::kFreeText || !bookReady() || owner() == nullptr) return false;
  // Another object's edit ends first, so that its entry is shown again.
  if (editorShown_ != nullptr) {
    CommitFreeTextEdit();
    EndFreeTextEdit();
  }
  if (manager() == nullptr || manager()->IndexOf(a) < 0) return false;
  CPDFBook& b = *book();
  FreeTextEntry e;
  if (!withEntry(*a, [&e](CPDFAnnotList& list, int i) { e = readEntry(list, i); })) return false;
  const int rotation = (b.GetPageRotation(a->page, 0) - e.relativeRotation + 360) % 360;
  const CMyPDF* pdf = b.GetMyPDF();
  const int editorRotation = e.relativeRotation + (pdf != nullptr ? pdf->GetViewRotation() : 0);
  const bool across = (rotation / 90) % 2 == 1;

  // The font first: without one there is no edit, and the entry stays shown.
  const int height = LayoutTenths(e.fontSize) != 0 ? LayoutTenths(e.fontSize) : kDefaultFontHeight;
  const std::optional<FieldFontDescription> described = EditorFontForField(e.fontName, height);
  if (!described) return false;
  const EditorFont font = EditorFontOf(*described);
  if (font.isNull()) return false;
  withEntry(*a, [](CPDFAnnotList& list, int i) { list.SetHiddenFlag(i, true); });
  b.Actions().InvalidateChangedAnnots();

  DRect inner = e.rect;
  DRectInflate(inner, -kBorderInset * e.borderWidth, -kBorderInset * e.borderWidth);
  QSize hot(LayoutTenths(inner.x2 - inner.x1), LayoutTenths(inner.y2 - inner.y1));
  if (across) hot.transpose();
  const DRect extended = extendToPage(inner, b.GetPageBox(a->page).value_or(PageBox{}), rotation, e.typewriter);
  QSize layout(LayoutTenths(extended.x2 - extended.x1), LayoutTenths(extended.y2 - extended.y1));
  if (across) layout.transpose();
  const QRect device =
      b.Coords().PageToWindowRect(a->page, extended.x1, extended.y1, extended.x2, extended.y2).adjusted(0, 0, 1, 1);
  int borderPixels = static_cast<int>(b.PointsToPixels(static_cast<float>(HeldSize(e.borderWidth))));
  if (e.borderWidth != 0) borderPixels = std::max(1, borderPixels);

  // The commit and the end of the edit work on the one selected object: this one.
  if (selection_.size() != 1 || selection_.front().first != a) {
    selection_.assign(1, {a, manager() != nullptr ? manager()->IndexOf(a) : -1});
  }
  const std::uint32_t flags = static_cast<std::uint32_t>(e.quadding) | TB_Text::kFit;
  if (editor_ == nullptr) editor_ = new TB_Edit(*owner(), font, flags);
  TB_Edit& editor = *editor_;
  editorShown_ = editor_;
  // Escape leaves the editor read-only to tell its owner it was cancelled; every edit starts writable.
  editor.SetReadOnly(false);
  editor.SetText(QString());
  editor.SetFont(font);
  editor.SetFlags(flags);
  editor.SetFontPoints(static_cast<int>(HeldSize(e.fontSize) + 0.5));
  editor.SetBorder(e.borderColor, borderPixels);
  editor.SetBackgroundColor(QColor());
  editor.SetTextColor(e.textColor);
  editor.SetLayoutRect(0, 0, layout.width(), layout.height());
  editor.SetDeviceRect(device);
  editor.SetRotation(editorRotation);
  editor.SetText(a->contents);
  editor.SetFrameMode(true, e.typewriter);
  editor.SetHotRect({0, 0, hot.width(), hot.height()});
  editor.show();
  editor.raise();
  editor.setFocus(Qt::OtherFocusReason);
  return true;
}

void CLayerAnnotation::hideFreeTextEditor() {
  TB_Edit* editor = editorShown_;
  // Forgotten first: hiding takes the focus away, and the editor's end of edit comes back here.
  editorShown_ = nullptr;
  if (editor == nullptr) return;
  if (editor->hasFocus() && owner() != nullptr) owner()->giveFocus();
  editor->hide();
  editor->InvalidateAround(nullptr, 10, 10);
}

void CLayerAnnotation::dropFreeTextEditor() {
  editorShown_ = nullptr;
  delete editor_;
}

void CLayerAnnotation::forgetEditedObject(const CVeltoAnnotation* annotation) {
  if (editorShown_ == nullptr || selection_.size() != 1 || selection_.front().first != annotation) return;
  // Under the manager's lock: the editor goes from the event loop, as hiding it moves the focus.
  QPointer<TB_Edit> editor = editorShown_;
  editorShown_ = nullptr;
  std::weak_ptr<CLayerAnnotation*> weak = self_;
  QMetaObject::invokeMethod(
      editor.data(),
      [weak, editor] {
        const auto self = weak.lock();
        if (editor == nullptr || !self || !*self || (*self)->editorShown_ == editor) return;
        editor->hide();
        editor->InvalidateAround(nullptr, 10, 10);
      },
      Qt::QueuedConnection);
}

void CLayerAnnotation::CommitFreeTextEdit() {
  CVeltoAnnotManager* m = manager();
  if (!bookReady() || m == nullptr || selection_.size() != 1 || editorShown_ == nullptr) return;
  CVeltoAnnotation* a = selection_.front().first;
  if (a->type != annot_type::kFreeText) return;
  auto& text = static_cast<CVeltoFreeTextAnnot&>(*a);
  const QString typed = editorShown_->GetText();
  if (typed.isEmpty() && text.typewriter) {
    // The editor goes first, handing the focus to the page window, so that the note's removal leaves no focused
    // editor behind.
    hideFreeTextEditor();
    DeleteSelected();
    selection_.clear();
    return;
  }
  if (typed == a->contents) return;
  CPDFBook& b = *book();
  a->SetContents(typed);
  a->ReleaseAppearance(&b.GetAnnotationContext());
  if (CTalkClient* client = b.GetTalkClient()) {
    if (CTalk* talk = client->FindTalk(a->name)) {
      talk->SetContent(typed);
      talk->SetAppearance(a->page, a->SaveToXMLString().toStdString());
      client->modified = true;
    }
  }
  withEntry(*a, [a, &typed](CPDFAnnotList& list, int i) {
    list.SetHiddenFlag(i, false);
    list.SetContents(i, typed);
    // The appearance made for the new text may have grown the box: the entry's box becomes the object's.
    list.BuildDeferredAppearances();
    DRect r;
    if (list.GetRect(i, r.x1, r.y1, r.x2, r.y2, false)) a->rect = r;
    if (list.GetRect(i, r.x1, r.y1, r.x2, r.y2, true)) a->SetShapeRect(r.x1, r.y1, r.x2, r.y2);
  });
  RefreshPopupBitmap(a);
  b.Actions().InvalidateChangedAnnots();
  markModified();
  postReason(notify_reason::kPropertiesChanged, a);
  b.SetModified(true);
}

void CLayerAnnotation::EndFreeTextEdit() {
  if (selection_.size() != 1 || editorShown_ == nullptr) return;
  CVeltoAnnotation* a = selection_.front().first;
  hideFreeTextEditor();
  selection_.clear();
  if (book() == nullptr) return;
  withEntry(*a, [](CPDFAnnotList& list, int i) { list.SetHiddenFlag(i, false); });
  book()->Actions().InvalidateChangedAnnots();
  invalidate();
}

void CLayerAnnotation::drawFreeTextFeedback(QPainter& painter) {
  if (editorShown_ == nullptr || selection_.size() != 1 || !bookReady()) return;
  CVeltoAnnotation* a = selection_.front().first;
  if (a->type != annot_type::kFreeText) return;
  auto& text = static_cast<CVeltoFreeTextAnnot&>(*a);
  const double width = text.lineWidth;
  const bool outlined = width > 0 && text.color != 0xFFFFFFFFu;
  if (!(outlined || text.fillColor != -1) || !(editorShown_->IsFrame() || editorShown_->IsTight())) return;
  CPDFBook& b = *book();
  const QRect typed = editorShown_->GetTextBoundsDevice().united(editorShown_->HotRect());
  DRect inner = OrderedDRect(a->rect);
  DRectInflate(inner, -kBorderInset * width, -kBorderInset * width);
  const QRect window = b.Coords().PageToWindowRect(a->page, inner.x1, inner.y1, inner.x2, inner.y2).normalized();
  const QRect grown = growFromAnchor(window, typed.size(), editorShown_->QuarterTurns());
  int page = a->page;
  const PageRect p = b.Coords().WindowRectToPageRect(grown, &page);
  DRect shape = OrderedDRect({p.x1, p.y1, p.x2, p.y2});
  DRectInflate(shape, kBorderInset * width, kBorderInset * width);
  DRect stored = shape;
  DRectInflate(stored, width, width);
  const DRect own = OrderedDRect(a->rect);
  if (stored.x2 - stored.x1 <= own.x2 - own.x1 && stored.y2 - stored.y1 <= own.y2 - own.y1) return;
  // Drawn once at the grown size, then given back its own shape.
  const DRect keptRect = a->rect, keptShape = a->GetShapeRect();
  a->rect = stored;
  a->SetShapeRect(shape.x1, shape.y1, shape.x2, shape.y2);
  a->Draw(b.GetAnnotationContext(), painter, nullptr, 0, false);
  a->rect = keptRect;
  a->SetShapeRect(keptShape.x1, keptShape.y1, keptShape.x2, keptShape.y2);
}

bool CLayerAnnotation::OnFreeTextNotify(BookNotification code, const NotifyArg& arg) {
  switch (code) {
    case BookNotification::kBeforeChange:
    case BookNotification::kDocumentClosing:
    case BookNotification::kDocumentReplaced:
    case BookNotification::kFullscreenStarting:
    case BookNotification::kFullscreenEnding:
    case BookNotification::kPagesEditing:
      // These empty the selection the edit works on: its text is kept first.
      CommitFreeTextEdit();
      EndFreeTextEdit();
      return false;
    case BookNotification::kSetTool:
      CommitFreeTextEdit();
      return false;
    case BookNotification::kEditorClosed:
      // Only this layer's editor: the other layers' editors end with the same code.
      if (const auto* editor = arg.object<TB_Edit*>(); editor != nullptr && editor_ != nullptr && *editor == editor_) {
        CommitFreeTextEdit();
        EndFreeTextEdit();
      }
      return false;
    case BookNotification::kAnnotsChanged:
      break;
    default:
      return false;
  }
  if (arg.reason() == notify_reason::kSelectAndShow) {
    // Selecting another annotation, or none, takes the edited one out of the selection: its text is kept first.
    CommitFreeTextEdit();
    EndFreeTextEdit();
    return false;
  }
  CVeltoAnnotManager* m = manager();
  if (arg.reason() != notify_reason::kEditFreeText || !bookReady() || m == nullptr) return false;
  ClosePopupNote();
  CVeltoAnnotation* a = arg.isAll() ? nullptr : m->GetAt(static_cast<int>(arg.item()));
  if (a == nullptr || a->type != annot_type::kFreeText) return false;
  BeginFreeTextEdit(a);
  return true;
}
