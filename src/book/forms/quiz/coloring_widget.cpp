/*
 * Lets the reader colour a picture in an editor laid over its push button and keeps the result as
 * the button's icon. CreateControl reads the pen from two sibling fields, obtains the starting
 * picture and sets up the editor, which is kept for later calls. OnControlNotify takes the edited
 * picture, undoes its rotation, stores it as an image object and passes that to SetIcon. Resetting
 * the answer goes through SetIcon as well, with no image.
 */
#include <QTransform>
#include <charconv>

#include "book/annots/list/annot_edit_scope.h"
#include "book/annots/list/annot_list.h"
#include "book/core/context/book_context.h"
#include "book/core/notify/book_view.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_book.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/forms/quiz/quiz_names.h"
#include "book/forms/quiz/quiz_page_window.h"
#include "book/forms/quiz/quiz_widget.h"

namespace {

// The editor's frame around the picture, in pixels.
constexpr int kEditorMargin = 7;
constexpr int kPictureBits = 24;

// "RRGGBB" as a colour.
std::optional<QColor> ColourFromHex(const QString& text) {
  // Latin-1 gives one byte per character, and characters outside it become "?", which the parsing
  // below rejects.
  const QByteArray bytes = text.toLatin1();
  if (bytes.size() != 6) return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value, 16);
  // The parser stops at the first character that is not a hexadecimal digit, so "12G456" is caught
  // only by comparing the end.
  if (error != std::errc() || end != bytes.data() + bytes.size()) return std::nullopt;
  return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

QImage Turned(const QImage& picture, int degrees) {
  // The remainder of a negative number is negative in C++, so a full turn is added: -90 becomes
  // 270.
  degrees = ((degrees % 360) + 360) % 360;
  if (degrees == 0 || picture.isNull()) return picture;
  return picture.transformed(QTransform().rotate(degrees));
}

}  // namespace

CColoringWidget::CColoringWidget(CVeltoTestManager& manager, const QuizWidgetSource& source)
    : CVeltoTestWidget(manager, source) {
  colorField_ = manager.Fields().FindByName(quiz_names::SiblingOfAnswer(FullName(), QStringLiteral(".COLOR")));
  widthField_ = manager.Fields().FindByName(quiz_names::SiblingOfAnswer(FullName(), QStringLiteral(".WIDTH")));
  ReadPen();
}

CColoringWidget::~CColoringWidget() = default;

// Runs at construction and again before each showing of the editor, so the pen follows the current
// field values. A missing or unreadable value leaves the colour or width as it was.
void CColoringWidget::ReadPen() {
  const QuizFieldReads& reads = Manager().Reads();
  if (colorField_ >= 0) {
    if (const std::optional<QColor> colour = ColourFromHex(reads.Value(colorField_).value_or(QString()))) {
      colour_ = *colour;
    }
  }
  if (widthField_ >= 0) {
    bool ok = false;
    const double points = reads.Value(widthField_).value_or(QString()).toDouble(&ok);
    // Points become pixels at the view's resolution: 3 points at 96 per inch give 4. The fraction
    // is cut off, so a very thin pen gives 0 and the former width stays.
    const int pixels = ok ? static_cast<int>(points * Manager().Book().Context().ViewResolution() / 72) : 0;
    if (pixels >= 1) penWidth_ = pixels;
  }
}

void CColoringWidget::SendColorPicked(int objNum) const {
  if (CPDFBookView* view = Manager().Book().Context().View()) view->SendNotify(BookNotification::kColorPicked, objNum);
}

int CColoringWidget::OnLButtonDown(QuizPageWindow&, int x, int y) {
  CVeltoTestManager& manager = Manager();
  CPDFFormFields& fields = manager.Fields();
  BookContext& context = manager.Book().Context();
  auto windowRect = [&](int field, int widget) {
    const std::optional<DRect> r = manager.Reads().WidgetRect(field, widget);
    // An empty rectangle contains no point, so a widget without a rectangle is never hit.
    if (!r) return QRect();
    return context.PageToWindowRect(fields.GetWidgetPage(field, widget), r->x1, r->y1, r->x2, r->y2).normalized();
  };
  const QPoint point(x, y);
  const DRect& own = Rect();
  // The picture is tested first and therefore wins where it overlaps a colour or width box. Page
  // coordinates can come out with their corners swapped in the window, hence the normalizing.
  if (context.PageToWindowRect(Page(), own.x1, own.y1, own.x2, own.y2).normalized().contains(point)) {
    SendColorPicked(ObjNum());
    if (colorField_ >= 0 && fields.GetWidgetCount(colorField_) > 0) {
      SendColorPicked(fields.GetWidgetObjNum(colorField_, 0));
    }
    if (widthField_ >= 0 && fields.GetWidgetCount(widthField_) > 0) {
      SendColorPicked(fields.GetWidgetObjNum(widthField_, 0));
    }
    return kHandled;
  }
  for (int field : {colorField_, widthField_}) {
    if (field < 0) continue;
    for (int w = 0; w < fields.GetWidgetCount(field); ++w) {
      if (!windowRect(field, w).contains(point)) continue;
      // A box that is already ticked stays ticked when clicked; the notification is sent either
      // way.
      if (!fields.IsBoxChecked(field, w)) fields.CheckBox(field, w, true);
      SendColorPicked(fields.GetWidgetObjNum(field, w));
      return kHandled;
    }
  }
  return kNotHandled;
}

QImage CColoringWidget::StartPicture(const QRect& windowRect) {
  QuizBook& book = Manager().Book();
  int image = 0;
  int relative = 0;
  Manager().WithEntry(Page(), ObjNum(), [&](CPDFAnnotList& list, int i) {
    image = list.GetRefEntry(i, "VELTO_IMAGE");
    relative = list.GetRelativeRotation(i);
  });
  // Without an image object the picture is rendered from the page region and turned by the
  // relative rotation alone. The image object below needs the view rotation as well; a sum such as
  // 270 + 180 is reduced to 90 by Turned.
  if (image <= 0) return Turned(book.RenderWindowRegion(Page(), windowRect), relative);
  const std::unique_ptr<QImage> drawn =
      book.RenderImageXObject(image, windowRect.width(), windowRect.height(), kPictureBits);
  return drawn ? Turned(*drawn, relative + book.Context().ViewRotation()) : QImage();
}

QuizColoringEditor* CColoringWidget::CreateControl(QuizPageWindow& window) {
  ReadPen();
  const DRect& r = Rect();
  const QRect windowRect = Manager().Book().Context().PageToWindowRect(Page(), r.x1, r.y1, r.x2, r.y2).normalized();
  const QImage picture = StartPicture(windowRect);
  // A picture that cannot be drawn leaves the editor as it was.
  if (picture.isNull()) return editor_.get();
  const QRect placed = windowRect.adjusted(-kEditorMargin, -kEditorMargin, kEditorMargin, kEditorMargin);
  if (editor_) {
    // An existing editor is only moved, and the settings below are applied to it anew. The editor
    // stays owned by editor_; the caller gets a borrowed pointer.
    editor_->Place(placed);
  } else {
    editor_ = window.CreateColoringEditor(placed);
    if (!editor_) return nullptr;
  }
  editor_->SetPicture(picture);
  editor_->SetMagnification(1);
  editor_->SetTool(QuizColoringEditor::kPenTool);
  editor_->SetPenWidth(penWidth_);
  editor_->SetForeColor(colour_);
  editor_->SetBackColor(Qt::white);
  editor_->Show();
  return editor_.get();
}

int CColoringWidget::OnControlNotify(QuizColoringEditor& control) {
  if (&control != editor_.get()) return 0;
  int result = 0;
  if (!control.CurrentUndoFlag()) {
    int relative = 0;
    Manager().WithEntry(Page(), ObjNum(), [&](CPDFAnnotList& list, int i) { relative = list.GetRelativeRotation(i); });
    QuizBook& book = Manager().Book();
    // The opposite of the turn given to an image object in StartPicture, so the stored picture
    // does not depend on the current view: with 90 and 90 it is turned by -180.
    const QImage picture = Turned(control.Picture(), -(relative + book.Context().ViewRotation()));
    const int image = picture.isNull() ? 0 : book.AddImageXObject(picture);
    // Only a valid number may go on, because 0 would make SetIcon clear the icon instead of
    // keeping the last one.
    if (image > 0) result = SetIcon(image);
  }
  // The edit is committed in every case, also when no picture was stored.
  control.CommitEdit();
  return result;
}

void CColoringWidget::ResetAnswer() {
  CVeltoTestWidget::ResetAnswer();
  // A null icon: the button shows its picture again.
  SetIcon(0);
}

int CColoringWidget::SetIcon(int image) {
  // The icon is written into the widget's entry, which belongs to its page's list. Whoever asked for the change
  // marks the book.
  const AnnotEditScope scope(Manager().Book().Context(), Page());
  // For 0, SetButtonIcon finds no object to refer to and passes a null icon on.
  return Manager().Fields().SetButtonIcon(Field(), WidgetIndex(), image);
}
