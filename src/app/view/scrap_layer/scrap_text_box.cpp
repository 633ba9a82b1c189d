// The scrap layer's retyping of a picked run of text: an editor over the run, whose text, when changed, replaces
// the run on its page as a stamp of the same style.
#include <QString>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/shell/program/shell_strings.h"
#include "app/shell/save/pdf_font_face.h"
#include "app/view/crop_tool/crop_tool_ids.h"
#include "app/view/editors/field_font.h"
#include "app/view/editors/tb_edit.h"
#include "app/view/page_window/page_window.h"
#include "app/view/scrap_layer/scrap_geometry.h"
#include "app/view/scrap_layer/scrap_layer.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/prompts/book_prompts.h"
#include "book/layout/edit/book_page_edits.h"
#include "book/layout/edit/text_run_info.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/core/base/gstring.h"
#include "engine/core/geometry/layout_tenths.h"
#include "engine/core/geometry/number_limits.h"
#include "toolkit/core/resource/resource_string.h"

using velto::toolkit::ResourceString;

namespace {

// Without a size the text is 12 points.
constexpr int kDefaultFontHeight = 120;
// The editor stands a pixel beyond the area on every side.
constexpr int kEditorMargin = 1;
// Where the editor paints, the page window paints again when it closes.
constexpr int kRepaintMargin = 10;

bool across(int turn) { return turn == 90 || turn == 270; }

QSize layoutSize(const DRect& r, int turn) {
  QSize size(LayoutTenths(r.x2 - r.x1), LayoutTenths(r.y2 - r.y1));
  if (across(turn)) size.transpose();
  return size;
}

}  // namespace

bool CLayerScrap::OpenTextBox() {
  if (!bookOpen() || owner() == nullptr) return false;
  CPDFBook& b = *book();
  const TextRunInfo* run = b.GetPickedTextRun();
  if (run == nullptr) return false;
  // A run still being retyped is finished first, with what was typed into it.
  if (textBox_ != nullptr && runRecord_ != run) ApplyTextBox();
  run = b.GetPickedTextRun();
  if (run == nullptr) return false;
  const int page = b.Navigation().CurrentPage();
  const std::optional<PageBox> box = b.GetPageBox(page);
  if (!box) return false;
  const int turn = RunTurnOnPage(b.GetPageRotation(page, 0), run->rotation);
  const CMyPDF* pdf = b.GetMyPDF();
  const int editorRotation = run->rotation + (pdf != nullptr ? pdf->GetViewRotation() : 0);

  // White text would not show on the editor's white backing; the stamp keeps the run's own colour.
  QColor color(run->red, run->green, run->blue);
  if (color == QColor(Qt::white)) color = Qt::black;

  bool bold = false, italic = false;
  const QString face = pdfFontToFaceName(run->fontName, run->fontFlags, bold, italic);
  const int height = LayoutTenths(run->fontSize) != 0 ? LayoutTenths(run->fontSize) : kDefaultFontHeight;
  const std::optional<FieldFontDescription> described =
      CreateEditorFont(face, bold, italic, height, ShellString(shell_string::kUiFontFace));
  if (!described) return false;
  const EditorFont font = EditorFontOf(*described);
  if (font.isNull()) return false;

  const QSize hot = layoutSize(run->rect, turn);
  const DRect area = RunEditingArea(run->rect, *box, turn);
  const QSize layout = layoutSize(area, turn);
  const QRect device = b.Coords()
                           .PageToWindowRect(page, area.x1, area.y1, area.x2, area.y2)
                           .normalized()
                           .adjusted(-kEditorMargin, -kEditorMargin, kEditorMargin, kEditorMargin);

  const std::uint32_t flags = TB_Text::kFit;
  if (editor_ == nullptr) editor_ = new TB_Edit(*owner(), font, flags);
  TB_Edit& editor = *editor_;
  textBox_ = editor_;
  run_ = *run;
  runRecord_ = run;
  runPage_ = page;
  // Escape leaves the editor read-only to tell its owner it ended; every opening starts writable.
  editor.SetReadOnly(false);
  editor.SetText(QString());
  editor.SetFont(font);
  editor.SetFlags(flags);
  editor.SetBorder(QColor(), 0);
  editor.SetFontPoints(static_cast<int>(HeldSize(run->fontSize) + 0.5));
  editor.SetBackgroundColor(QColor());
  editor.SetTextColor(color);
  editor.SetLayoutRect(0, 0, layout.width(), layout.height());
  editor.SetDeviceRect(device);
  editor.SetRotation(editorRotation);
  editor.SetText(QString::fromStdU16String(run->text));
  editor.SetFrameMode(true, true);
  editor.SetHotRect({0, 0, hot.width(), hot.height()});
  editor.show();
  editor.raise();
  editor.setFocus(Qt::OtherFocusReason);
  owner()->invalidateAll();
  return true;
}

void CLayerScrap::ApplyTextBox() {
  if (!bookOpen() || textBox_ == nullptr) return;
  CPDFBook& b = *book();
  const QString typed = textBox_->GetText();
  if (!run_ || typed == QString::fromStdU16String(run_->text)) {
    CloseTextBox();
    return;
  }
  const TextRunInfo run = *run_;
  const int page = runPage_;
  const std::optional<PageBox> box = b.GetPageBox(page);
  const int turn = RunTurnOnPage(b.GetPageRotation(page, 0), run.rotation);
  bool bold = false, italic = false;
  const QString face = pdfFontToFaceNameForRun(run, bold, italic);
  CloseTextBox();

  // The new text's stamp is made first, and drawn in the same page edit that takes the old text away: when either
  // cannot be done, the page keeps its old text and the user hears of it, since what was typed is not on the page.
  const std::u16string text = typed.toStdU16String();
  const DRect rects[] = {run.rect};
  bool replaced = false;
  if (box && text.empty()) {
    replaced = b.PageEdits().ClipPageToRects(page, rects, true) > 0;
  } else if (box) {
    const GString fontName(face.toStdString());
    double width = 0, blockHeight = 0;
    const int drawn = b.PageEdits().StampText(text, run.red, run.green, run.blue, &fontName, run.render, &width,
                                              &blockHeight, 1, 1, run.fontSize, run.lineWidth);
    const int stamp = drawn > 0 ? b.PageEdits().MakeStampForm(drawn) : 0;
    const QPointF at = RetypedStampOrigin(run.rect, turn, blockHeight);
    replaced = stamp > 0 && b.PageEdits().ReplaceRectsByForm(page, rects, stamp, turn, at.x(), at.y()) > 0;
  }
  if (!replaced) {
    if (BookPrompts* prompts = b.GetPrompts()) {
      prompts->showMessage(
          ResourceString(page_edit_string::kRetypeFailed, "The text could not be replaced; the page is unchanged."));
    }
    return;
  }
  if (owner()) owner()->postNotify(BookNotification::kPagesEdited, 0);
}

void CLayerScrap::CloseTextBox() {
  TB_Edit* editor = textBox_;
  // Forgotten first: hiding takes the focus away, and the editor's end of edit comes back here.
  textBox_ = nullptr;
  if (book() != nullptr && runRecord_ != nullptr && book()->GetPickedTextRun() == runRecord_) book()->FreeCropData();
  runRecord_ = nullptr;
  run_.reset();
  if (editor == nullptr) return;
  if (editor->hasFocus() && owner() != nullptr) owner()->giveFocus();
  editor->hide();
  editor->InvalidateAround(nullptr, kRepaintMargin, kRepaintMargin);
  if (owner()) owner()->invalidateAll();
}

void CLayerScrap::OnEditDeselect() { CloseTextBox(); }
