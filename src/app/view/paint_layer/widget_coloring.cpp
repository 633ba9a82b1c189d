/*
 * Holds a picture for a form widget while strokes are painted onto it. Begin looks up the widget
 * and must come first, since it supplies the page, rectangle and field that the other methods use;
 * Paint and Draw may then follow in any order, and End writes the picture back as an icon if
 * anything was painted. The picture is held as the window shows it, turn included, and is turned
 * upright only in End. Apart from that, TakePenFromField reads pen settings from form fields into
 * the store.
 */
#include "app/view/paint_layer/widget_coloring.h"

#include <QPainter>
#include <QTransform>
#include <charconv>
#include <cmath>
#include <memory>

#include "app/shell/painting/painting_store.h"
#include "app/view/paint_layer/paint_stroke.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/edit/book_forms.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/navigation/book_navigation.h"

namespace {

constexpr int kPictureBits = 32;

int ViewRotation(const CPDFBook& book) { return book.GetMyPDF() ? book.GetMyPDF()->GetViewRotation() : 0; }

// Turned clockwise by whole quarter turns.
QImage TurnedClockwise(const QImage& picture, int quarterTurns) {
  // Brings negative turns into 0 to 3: -1 becomes 3.
  quarterTurns = ((quarterTurns % 4) + 4) % 4;
  if (quarterTurns == 0 || picture.isNull()) return picture;
  return picture.transformed(QTransform().rotate(90.0 * quarterTurns));
}

// The leading decimal digits of text, after an optional sign, as a number; 0 without any.
int LeadingInteger(const QString& text) {
  const QByteArray bytes = text.trimmed().toLatin1();
  int value = 0;
  const char* begin = bytes.constData();
  // std::from_chars takes a minus sign but no plus. "+12pt" gives 12; text without digits, or a
  // number too large for int, leaves the 0.
  if (!bytes.isEmpty() && bytes.front() == '+') ++begin;
  std::from_chars(begin, bytes.constData() + bytes.size(), value);
  return value;
}

// The three bytes of a hexadecimal text of six digits, as a COLORREF (0x00BBGGRR).
std::optional<std::uint32_t> ColorRefFromHex(const QString& text) {
  const QByteArray digits = text.trimmed().toLatin1();
  if (digits.size() != 6) return std::nullopt;
  unsigned rgb = 0;
  const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), rgb, 16);
  // Digits must fill the whole text: "12G456" stops at the G and is refused. "FF8000" passes and
  // gives 0x000080FF, red in the lowest byte.
  if (error != std::errc() || end != digits.constData() + digits.size()) return std::nullopt;
  const std::uint32_t red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
  return red | (green << 8) | (blue << 16);
}

}  // namespace

void MarkFormModified(CPDFBook& book) { book.Annotations().MarkChanged(); }

bool WidgetColoring::Begin(CPDFBook& book) {
  CPDFFormFields* fields = book.GetFormFields();
  CPDFAnnotList* list = book.GetAnnotList();
  if (fields == nullptr || list == nullptr) return false;
  field_ = fields->FindByRef(objNum_);
  if (field_ < 0) return false;
  widget_ = fields->FindWidgetByRef(field_, objNum_);
  if (widget_ < 0) {
    // A negative field_ makes WindowRect empty, so a failed Begin leaves nothing to paint on.
    field_ = -1;
    return false;
  }
  page_ = fields->GetWidgetPage(field_, widget_);
  {
    // The selection ends with this block, before the widget is hidden and its picture rendered.
    ScopedPageSelection selection(list, page_);
    const int entry = selection ? list->FindByObjNum(objNum_) : -1;
    if (entry >= 0) {
      image_ = list->GetStampImageObjNum(entry);
      list->GetRect(entry, rect_.x1, rect_.y1, rect_.x2, rect_.y2, false);
      // Corners are put in order before the border is taken off: 110 to 10 with a border of 2
      // becomes 12 to 108. Unordered, the rectangle would grow.
      if (rect_.x1 > rect_.x2) std::swap(rect_.x1, rect_.x2);
      if (rect_.y1 > rect_.y2) std::swap(rect_.y1, rect_.y2);
      if (const double border = list->GetBorderWidth(entry); border > 0) {
        rect_ = {rect_.x1 + border, rect_.y1 + border, rect_.x2 - border, rect_.y2 - border};
      }
      relativeRotation_ = list->GetRelativeRotation(entry);
    }
  }
  // The picture stands in for the widget's drawing while it is coloured.
  if (image_ > 0) book.Forms().SetWidgetHidden(objNum_, page_, true);
  const QRect window = WindowRect(book);
  const int zoom = book.GetZoomPercent();
  if (image_ > 0 && book.IsOpen() && zoom > 0 && !window.isEmpty()) {
    // Drawn at its size at 100 % and turned as the window shows the widget.
    const int width = window.width() * 100 / zoom, height = window.height() * 100 / zoom;
    const int turns = shownTurn(book) / 90;
    const bool sideways = turns % 2 != 0;
    // The image is rendered upright and turned afterwards, so a quarter turn swaps the sides asked
    // for: a size of 200 by 100 at 90 degrees needs 100 by 200.
    if (const std::unique_ptr<QImage> drawn = book.PageImages().RenderImageXObject(
            image_, sideways ? height : width, sideways ? width : height, kPictureBits)) {
      picture_ = TurnedClockwise(*drawn, turns);
    }
  }
  book.Actions().InvalidateChangedAnnots();
  return true;
}

bool WidgetColoring::End(CPDFBook& book) {
  // The widget is shown again even when its picture could not be drawn, so it never stays hidden.
  if (image_ > 0) book.Forms().SetWidgetHidden(objNum_, page_, false);
  bool iconSet = false;
  CPDFFormFields* fields = book.GetFormFields();
  if (painted_ && !picture_.isNull() && book.IsOpen() && fields != nullptr && field_ >= 0) {
    const int turn = shownTurn(book);
    // Completes the circle: a turn of 90 takes 270 more, three quarter turns.
    const QImage upright = TurnedClockwise(picture_, turn > 0 ? (360 - turn) / 90 : 0);
    // A set icon marks the book as changed.
    if (const int image = book.AddImageXObject(upright); image > 0)
      iconSet = book.Forms().SetButtonIcon(field_, widget_, image);
  }
  // Without a picture Draw shows nothing and a repeated End sets no icon.
  picture_ = QImage();
  painted_ = false;
  if (iconSet || image_ > 0) book.Actions().InvalidateChangedAnnots();
  return iconSet;
}

int WidgetColoring::shownTurn(const CPDFBook& book) const {
  // A widget turned 270 in a view turned 180 gives 450, thus 90.
  return ((relativeRotation_ + ViewRotation(book)) % 360 + 360) % 360 / 90 * 90;
}

QRect WidgetColoring::WindowRect(CPDFBook& book) const {
  if (field_ < 0) return {};
  return book.Coords().PageToWindowRect(page_, rect_.x1, rect_.y1, rect_.x2, rect_.y2).normalized();
}

void WidgetColoring::Paint(CPDFBook& book, const PaintStroke& stroke) {
  const QRect window = WindowRect(book);
  if (window.isEmpty()) return;
  // Made once, in points; later strokes reuse it at that size, whatever size the window rectangle
  // then has.
  if (picture_.isNull()) {
    const QSize size(static_cast<int>(book.PixelsToPoints(static_cast<float>(window.width()))),
                     static_cast<int>(book.PixelsToPoints(static_cast<float>(window.height()))));
    if (size.isEmpty()) return;
    picture_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    picture_.fill(Qt::transparent);
  }
  QTransform toPicture;
  toPicture.scale(static_cast<qreal>(picture_.width()) / window.width(),
                  static_cast<qreal>(picture_.height()) / window.height());
  // Qt applies the last call first, so the window rectangle's corner moves to the origin before
  // scaling. With left 50, width 200 and a picture 100 wide, x = 150 lands at 50.
  toPicture.translate(-window.left(), -window.top());
  QPainter painter(&picture_);
  stroke.Draw(painter, toPicture);
  painted_ = true;
}

void WidgetColoring::Draw(CPDFBook& book, QPainter& painter) const {
  if (picture_.isNull() || !book.IsOpen() || !book.Navigation().IsPageVisible(page_)) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(WindowRect(book), picture_);
  painter.restore();
}

bool TakePenFromField(CPDFBook& book, CPaintingToolData& store, int widgetObjNum) {
  CPDFFormFields* fields = book.GetFormFields();
  if (fields == nullptr || widgetObjNum == 0) return false;
  const int field = fields->FindByRef(widgetObjNum);
  if (field < 0) return false;
  if (!book.Navigation().IsPageVisible(fields->GetWidgetPage(field, fields->FindWidgetByRef(field, widgetObjNum))))
    return false;
  const QString name = PDFTextToCString(fields->GetFieldName(field));
  const QString value = TakePDFTextString(fields->GetValue(field));
  if (name.endsWith(QLatin1String(".COLOR"))) {
    // Text that is no colour leaves the store's pen as it was.
    const std::optional<std::uint32_t> colour = ColorRefFromHex(value);
    if (colour) store.SetColor(*colour);
    return colour.has_value();
  }
  if (name.endsWith(QLatin1String(".WIDTH"))) {
    const int width = LeadingInteger(value);
    // LeadingInteger may return 0 or a negative number; neither reaches the store.
    if (width > 0) store.SetWidth(width);
    return width > 0;
  }
  return false;
}
