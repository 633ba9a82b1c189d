// Filling in a form on the page through the widget layer of the real view: clicks, keys and commands as the reader
// gives them, with the document's scripts running in the real script host.

#include "app/view/widget_layer/widget_layer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../tools/tool_view.h"
#include "../view_fixture.h"
#include "app/view/editors/tb_combo.h"
#include "app/view/editors/tb_edit.h"
#include "app/view/editors/tb_list.h"
#include "app/view/widget_layer/widget_commands.h"
#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/edit/book_forms.h"
#include "book/forms/fields/field_value_limit.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/forms/quiz/quiz_widget.h"
#include "book/forms/script/script_engine.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/annot/annotation/annot.h"
#include "support/book/book_documents.h"
#include "support/outside_tools.h"
#include "support/pdf_builder.h"
#include "support/test_data.h"

namespace {

using toolstest::Script;
using toolstest::ToolView;

// A script action that appends the mark to the "log" field: the order in which triggers ran.
std::string Log(const std::string& mark) {
  return "<< /S /JavaScript /JS (var l = getField\\(\"log\"\\); l.value = l.value + \"" + mark + "\";) >>";
}

// One field per dictionary, its own widget; each page's list is in the page's Annots order.
std::string FormDocument(const std::vector<std::vector<std::string>>& pages, const std::string& formEntries) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  // Objects 4 and 5: a check box's looks, on and off.
  pdf.stream("/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "0 0 1 rg 0 0 20 20 re f\n");
  pdf.stream("/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "% off\n");
  std::string kids, fields;
  for (const auto& widgets : pages) {
    const int page = pdf.reserve();
    std::string annots;
    for (const std::string& widget : widgets) {
      const int num =
          pdf.object("<< /Type /Annot /Subtype /Widget /P " + std::to_string(page) + " 0 R /F 4 " + widget + " >>");
      annots += std::to_string(num) + " 0 R ";
    }
    fields += annots;
    pdf.object(page, "<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 400 300] /Annots [" +
                         annots + "] >>");
    kids += std::to_string(page) + " 0 R ";
  }
  pdf.object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R /AcroForm << /Fields [" + fields +
                          "] /DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv " + std::to_string(font) + " 0 R >> >> " +
                          formEntries + " >> >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

std::string Form() {
  const std::string box = "/AP << /N << /Yes 4 0 R /Off 5 0 R >> >> ";
  return FormDocument(
      {{
           "/FT /Tx /T (name) /Rect [40 240 240 262] /AA << /Fo " + Log("F") + " /Bl " + Log("B") + " >>",
           "/FT /Tx /T (city) /V (Seoul) /Rect [40 200 240 222] /AA << /Fo " + Log("f") + " >>",
           "/FT /Btn /T (agree) /V /Off /AS /Off /Rect [40 160 60 180] /MK << >> " + box,
           "/FT /Tx /T (total) /Rect [260 160 360 180] /AA << /C " + Log("C") + " >>",
           "/FT /Tx /T (total2) /Rect [260 130 360 150] /AA << /C " + Log("D") + " >>",
           "/FT /Btn /T (reset) /Ff 65536 /H /P /Rect [260 240 360 262] /MK << /CA (Reset) >> /A " + Log("A") +
               " /AA << /U " + Log("U") + " >>",
           "/FT /Ch /Ff 2097152 /T (many) /Opt [(a) (b) (c) (d) (e) (f)] /I [4] /V [(e)] /Rect [150 45 250 95]",
           "/FT /Ch /T (choice) /Opt [(one) (two) (three) (four) (five) (six)] /Rect [260 60 360 110]",
           "/FT /Tx /T (ro) /Ff 1 /V (fixed) /Rect [40 100 140 120]",
           "/FT /Tx /T (DADAVUDED_a) /V (answer) /Rect [40 70 140 90]",
           "/FT /Tx /T (log) /Rect [40 20 390 40]",
           "/FT /Btn /T (DADAVUDED_P.1.Q) /V /Off /AS /Off /Rect [150 100 170 120] /MK << >> "
           "/AP << /N << /k 4 0 R /Off 5 0 R >> >>",
           "/FT /Tx /T (DADAVUDED_P.1.A) /V (k) /Rect [180 100 240 120]",
           "/FT /Btn /T (photo) /Ff 65536 /Rect [260 190 360 230] /MK << >> /A << /S /JavaScript /JS "
           "(Velto_ImageEdit\\(\\);) >>",
       },
       {
           "/FT /Tx /T (code) /MaxLen 5 /Rect [40 240 240 262]",
           "/FT /Tx /T (req) /Ff 2 /Rect [40 200 240 222]",
           "/FT /Tx /T (DADAVUDED_b) /V (kept) /Rect [40 160 140 180]",
           "/FT /Ch /Ff 131072 /T (size) /Opt [[(s) (Small)] [(m) (Medium)] [(l) (Large)]] /V (m) "
           "/Rect [260 240 360 262]",
           "/FT /Btn /T (DADAVUDED_P.2.Q) /V /Off /AS /Off /Rect [260 200 280 220] /MK << >> "
           "/AP << /N << /k 4 0 R /Off 5 0 R >> >>",
           "/FT /Tx /T (DADAVUDED_P.2.A) /V (k) /Rect [290 200 350 220]",
           "/FT /Btn /Ff 32768 /T (radio) /V /Off /AS /Off /Rect [260 160 280 180] /MK << >> "
           "/AP << /N << /a 4 0 R /Off 5 0 R >> >>",
           "/FT /Btn /Ff 2 /T (must) /V /Yes /AS /Yes /Rect [300 160 320 180] /MK << >> " + box,
           "/FT /Tx /T (debt) /Rect [260 120 360 142] /AA << /F << /S /JavaScript /JS "
           "(AFNumber_Format\\(2, 0, 1, 0, \"\", true\\);) >> >>",
           "/FT /Tx /T (amount) /Rect [40 120 240 142] /AA << /F << /S /JavaScript /JS "
           "(AFNumber_Format\\(2, 0, 0, 0, \"\", true\\);) >> >>",
           // Read-only buttons: a box that only a script can focus, and a button that is never pressed.
           "/FT /Btn /Ff 1 /T (lock) /V /Off /AS /Off /Rect [40 40 60 60] /MK << >> " + box,
           "/FT /Btn /Ff 65537 /T (fixed) /Rect [100 40 200 60] /MK << /CA (Fixed) >> /A " + Log("R"),
       }},
      "/CO [10 0 R 11 0 R]");
}

class WidgetLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    viewtest::ensureApplication();
    QFile startup(QString::fromStdString(startupScriptPath()));
    InitScriptEngine(startup.open(QIODevice::ReadOnly) ? QString::fromUtf8(startup.readAll()) : QString());
    // A quiz book, so that the answer commands have their quiz manager.
    view_ = std::make_unique<ToolView>(Form(), 3, QSize(800, 600), "VELTOBOOK_LUMRA");
    layer_ = dynamic_cast<CLayerWidget*>(view_->view().findLayer(CLayerWidget::kName));
    ASSERT_NE(layer_, nullptr);
    CLayerWidget::Dialogs dialogs;
    dialogs.message = [this](QWidget*, const QString& text) { messages_.push_back(text); };
    dialogs.imagePath = [this](QWidget*) { return imageAnswer_; };
    layer_->setDialogs(dialogs);
    QWidget* window = view_->view().window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window);
    viewtest::settle();
  }
  void TearDown() override {
    view_.reset();
    ShutdownScriptEngine();
  }

  CPDFBook& book() { return view_->book(); }
  CPDFFormFields& form() { return *book().GetFormFields(); }
  int field(const char* name) { return form().FindByName(QString::fromUtf8(name)); }
  int widget(const char* name) { return form().GetWidgetObjNum(field(name), 0); }
  // What the field's first widget shows in place of its value; "<none>" without such a text.
  QString shownText(const char* name) {
    CPDFAnnotList& list = *book().GetAnnotList();
    const int page = form().GetWidgetPage(field(name), 0);
    list.BeginPage(page);
    const int i = list.FindByObjNum(widget(name));
    const GString* text = i >= 0 ? list.GetEntry(i)->getValueText() : nullptr;
    const QString shown = text ? PDFTextToCString(text) : QStringLiteral("<none>");
    list.EndPage();
    return shown;
  }
  // Whether the first widget draws that text red, as a negative number of some formats is.
  int shownAlert(const char* name) {
    CPDFAnnotList& list = *book().GetAnnotList();
    list.BeginPage(form().GetWidgetPage(field(name), 0));
    const int i = list.FindByObjNum(widget(name));
    const int alert = i >= 0 ? list.GetEntry(i)->getValueTextAlert() : -1;
    list.EndPage();
    return alert;
  }
  QString value(const char* name) {
    const std::optional<GString> v = form().GetValue(field(name));
    return PDFTextToCString(v ? &*v : nullptr);
  }
  void set(const char* name, const char* text) {
    const QString v = QString::fromUtf8(text);
    form().SetValue(field(name), &v);
  }
  // The client point of a page point.
  QPoint at(int page, double x, double y) { return view_->at(page, x, y); }
  void click(QPoint point) {
    QTimer::singleShot(
        0, [this, point] { QTest::mouseRelease(view_->viewport(), Qt::LeftButton, Qt::NoModifier, point); });
    QTest::mousePress(view_->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    viewtest::settle();
  }
  TB_Edit* editor() { return layer_->TextEditor(); }

  std::unique_ptr<ToolView> view_;
  CLayerWidget* layer_ = nullptr;
  std::vector<QString> messages_;
  QString imageAnswer_;
};

TEST_F(WidgetLayerTest, TypingThenTabCommitsOnceAndSelectsTheNextField) {
  click(at(1, 100, 250));
  ASSERT_EQ(layer_->FocusedWidget(), widget("name"));
  ASSERT_NE(editor(), nullptr);
  ASSERT_TRUE(editor()->hasFocus());
  QTest::keyClicks(editor(), "Kim");
  QTest::keyClick(editor(), Qt::Key_Tab);
  viewtest::settle();
  EXPECT_EQ(value("name"), "Kim");
  // Focus, the calculation order (total, then total2), one blur, then the next field's focus: the edit ended once.
  EXPECT_EQ(value("log"), "FCDBf");
  EXPECT_EQ(layer_->FocusedWidget(), widget("city"));
  ASSERT_TRUE(editor()->isVisible());
  EXPECT_EQ(editor()->Model().Anchor(), 0);
  EXPECT_EQ(editor()->Model().Caret(), 5);
  EXPECT_TRUE(book().IsModified());

  // Escape throws what was typed away; a space typed meanwhile leaves the page where it is.
  const QPoint scroll = view_->view().scrollPosition();
  QTest::keyClick(editor(), Qt::Key_Space);
  EXPECT_EQ(view_->view().scrollPosition(), scroll);
  QTest::keyClick(editor(), Qt::Key_X);
  QTest::keyClick(editor(), Qt::Key_Escape);
  viewtest::settle();
  EXPECT_EQ(value("city"), "Seoul");
  EXPECT_FALSE(editor()->isVisible());

  // What was committed is in the saved file.
  booktest::BookSurroundings saved;
  const QString copy = saved.path("saved.pdf");
  ASSERT_NE(book().WriteDocumentTo(copy), 0);
  std::unique_ptr<CPDFBook> reopened = CPDFBook::Create(nullptr);
  ASSERT_NE(reopened->OpenFile(copy), 0);
  CPDFFormFields& fields = *reopened->GetFormFields();
  const std::optional<GString> name = fields.GetValue(fields.FindByName(QStringLiteral("name")));
  EXPECT_EQ(PDFTextToCString(name ? &*name : nullptr), "Kim");
}

TEST_F(WidgetLayerTest, AReadOnlyComboKeepsTheChosenItemUnlessEscaped) {
  layer_->SetFieldFocus(widget("size"));
  TB_Combo* combo = layer_->ComboEditor();
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(combo->hasFocus());
  ASSERT_TRUE(combo->IsReadOnly());
  QTest::keyClick(combo, Qt::Key_Down);
  QTest::keyClick(combo, Qt::Key_Escape);
  viewtest::settle();
  EXPECT_EQ(value("size"), "m");
  EXPECT_FALSE(book().IsModified());

  // Any other end of the edit keeps the item chosen, by its export value.
  layer_->SetFieldFocus(widget("size"));
  QTest::keyClick(combo, Qt::Key_Down);
  QTest::keyClick(combo, Qt::Key_Tab);
  viewtest::settle();
  EXPECT_EQ(value("size"), "l");
  EXPECT_NE(layer_->FocusedWidget(), widget("size"));
  EXPECT_TRUE(book().IsModified());
}

TEST_F(WidgetLayerTest, AFocusedFieldScrolledOutOfViewKeepsWhatWasTyped) {
  click(at(1, 100, 250));
  ASSERT_TRUE(editor() && editor()->hasFocus());
  QTest::keyClicks(editor(), "Lee");
  // Close up on page 2, so that page 1 leaves the window; the layer hears that other pages are shown.
  view_->view().CenterOnPageView(400, 2, QPointF(200, 150));
  viewtest::settle();
  view_->view().sendNotify(BookNotification::kVisibleRange, 0);
  viewtest::settle();
  if (layer_->FocusedWidget() != 0) GTEST_SKIP() << "page 1 is still shown";
  EXPECT_EQ(value("name"), "Lee");
  EXPECT_EQ(value("log"), "FCDB");
}

TEST_F(WidgetLayerTest, TypingGoesOnWhenTheWindowLaysThePagesOutAgain) {
  // The menu bar that a menu's key shows, and hides once its command ran, resizes the page window as this does.
  layer_->SetFieldFocus(widget("name"));
  ASSERT_TRUE(editor() && editor()->hasFocus());
  QTest::keyClicks(editor(), "Le");
  QWidget* window = view_->view().window();
  window->resize(window->size() + QSize(60, 40));
  viewtest::settle();
  ASSERT_TRUE(editor()->isVisible());
  EXPECT_TRUE(editor()->hasFocus());
  // Over the field where the new layout put it.
  EXPECT_TRUE(book()
                  .Coords()
                  .PageToWindowRect(1, 40, 240, 240, 262)
                  .normalized()
                  .adjusted(-2, -2, 2, 2)
                  .contains(editor()->DeviceRect()));
  QTest::keyClicks(editor(), "e");
  QTest::keyClick(editor(), Qt::Key_Return);
  viewtest::settle();
  EXPECT_EQ(value("name"), "Lee");
  // Still one focus and one blur.
  EXPECT_EQ(value("log").count(u'F'), 1);
  EXPECT_EQ(value("log").count(u'B'), 1);
}

TEST_F(WidgetLayerTest, TabWrapsFromTheLastPageToTheFirstAndShiftTabGoesBack) {
  const int first = widget("name"), last = widget("amount");
  EXPECT_EQ(layer_->FindNextFocusable(last, true), first);
  EXPECT_EQ(layer_->FindPrevFocusable(first), last);
  // A read-only text field takes the focus; only read-only buttons are passed over.
  EXPECT_EQ(layer_->FindNextFocusable(widget("choice"), true), widget("ro"));
  EXPECT_EQ(layer_->FindNextFocusable(widget("photo"), true), widget("code"));

  // By the keys: from the last page's last field to page 1's first, and back.
  layer_->SetFieldFocus(last);
  ASSERT_TRUE(editor() && editor()->hasFocus());
  QTest::keyClick(editor(), Qt::Key_Tab);
  viewtest::settle();
  EXPECT_EQ(layer_->FocusedWidget(), first);
  EXPECT_TRUE(book().Navigation().IsPageVisible(1));
  QTest::keyClick(editor(), Qt::Key_Tab, Qt::ShiftModifier);
  viewtest::settle();
  EXPECT_EQ(layer_->FocusedWidget(), last);
  EXPECT_TRUE(book().Navigation().IsPageVisible(2));
}

// Through the window, as the desktop delivers it: the press goes to whichever widget has the focus once the
// shortcut stage is over, which is the editor that the Tab itself opened.
TEST_F(WidgetLayerTest, TabFromACheckBoxStopsAtTheTextFieldAfterIt) {
  layer_->SetFieldFocus(widget("agree"));
  view_->view().setFocus();
  viewtest::settle();
  ASSERT_EQ(layer_->FocusedWidget(), widget("agree"));
  QWindow* window = view_->view().window()->windowHandle();
  ASSERT_NE(window, nullptr);
  QTest::keyClick(window, Qt::Key_Tab);
  viewtest::settle();
  EXPECT_EQ(layer_->FocusedWidget(), widget("total"));
  ASSERT_TRUE(editor() && editor()->hasFocus());
  // The editor then takes its own keys, Tab among them, one field at a time.
  QTest::keyClick(window, Qt::Key_Tab);
  viewtest::settle();
  EXPECT_EQ(layer_->FocusedWidget(), widget("total2"));
}

TEST_F(WidgetLayerTest, ACheckBoxTogglesByClickAndSpaceAndRunsTheCalculations) {
  click(at(1, 50, 170));
  EXPECT_TRUE(form().IsBoxChecked(field("agree"), 0));
  EXPECT_EQ(value("agree"), "Yes");
  EXPECT_EQ(value("log"), "CD");
  QTest::keyClick(view_->viewport(), Qt::Key_Space);
  viewtest::settle();
  EXPECT_FALSE(form().IsBoxChecked(field("agree"), 0));
  EXPECT_EQ(value("agree"), "");
  EXPECT_EQ(value("log"), "CDCD");

  // A required box turns off too; a radio button that is on stays on.
  book().Navigation().GoToPage(2, true);
  viewtest::settle();
  click(at(2, 310, 170));
  EXPECT_FALSE(form().IsBoxChecked(field("must"), 0));
  for (int i = 0; i < 2; ++i) {
    click(at(2, 270, 170));
    EXPECT_TRUE(form().IsBoxChecked(field("radio"), 0)) << i;
    EXPECT_EQ(value("radio"), "a") << i;
  }

  // A commit that changes nothing runs no calculation.
  set("log", "");
  layer_->SetFieldFocus(widget("city"));
  QTest::keyClick(editor(), Qt::Key_Return);
  viewtest::settle();
  EXPECT_EQ(value("log"), "f");
}

TEST_F(WidgetLayerTest, APushButtonReleasedOutsideRunsNothing) {
  const QPoint button = at(1, 310, 250);
  Script away;
  away.start(
      {[&] { QTest::mouseMove(view_->viewport(), button + QPoint(0, 200)); },
       [&] { QTest::mouseRelease(view_->viewport(), Qt::LeftButton, Qt::NoModifier, button + QPoint(0, 200)); }});
  QTest::mousePress(view_->viewport(), Qt::LeftButton, Qt::NoModifier, button);
  viewtest::settle();
  EXPECT_EQ(value("log"), "");

  click(button);
  EXPECT_EQ(value("log"), "AU");
}

TEST_F(WidgetLayerTest, APushedButtonLooksPushedOnlyWhileThePointerIsInside) {
  // The button's left edge, which the pushed look draws black; the focus frame, drawn there too, is off.
  view_->view().sendNotify(BookNotification::kFieldHighlight, 100);
  const QRect rect = book().Coords().PageToWindowRect(1, 260, 240, 360, 262).normalized();
  const QPoint button = rect.center(), edge(rect.left(), rect.center().y());
  QColor inside, outside;
  Script press;
  press.start(
      {[&] { inside = view_->shownAt(edge); }, [&] { QTest::mouseMove(view_->viewport(), button + QPoint(0, 200)); },
       [&] { outside = view_->shownAt(edge); },
       [&] { QTest::mouseRelease(view_->viewport(), Qt::LeftButton, Qt::NoModifier, button + QPoint(0, 200)); }});
  QTest::mousePress(view_->viewport(), Qt::LeftButton, Qt::NoModifier, button);
  viewtest::settle();
  EXPECT_EQ(inside, QColor(Qt::black));
  EXPECT_EQ(outside, QColor(Qt::white));

  // With the focus frame on, the pushed image is the page's, not the frame's drawn two pixels further in.
  view_->view().sendNotify(BookNotification::kFieldHighlight, 101);
  QColor pushed;
  press.start(
      {[&] { pushed = view_->shownAt(edge + QPoint(2, 0)); },
       [&] { QTest::mouseRelease(view_->viewport(), Qt::LeftButton, Qt::NoModifier, button + QPoint(0, 200)); }});
  QTest::mousePress(view_->viewport(), Qt::LeftButton, Qt::NoModifier, button + QPoint(0, 1));
  viewtest::settle();
  EXPECT_EQ(pushed.rgb(), QColor(Qt::white).rgb()) << pushed.name().toStdString();
}

TEST_F(WidgetLayerTest, VisitingAListWithoutTopIndexChangesNothing) {
  layer_->SetFieldFocus(widget("choice"));
  ASSERT_NE(layer_->ListEditor(), nullptr);
  EXPECT_TRUE(layer_->ListEditor()->isVisible());
  click(at(1, 380, 290));
  EXPECT_EQ(layer_->FocusedWidget(), 0);
  EXPECT_FALSE(book().IsModified());
  EXPECT_EQ(form().GetTopIndex(field("choice")), -1);

  // Nor one of several choices whose chosen item lies below the rows shown.
  layer_->SetFieldFocus(widget("many"));
  TB_List* list = layer_->ListEditor();
  ASSERT_TRUE(list && list->isVisible());
  ASSERT_LT(list->VisibleRows(), 5);
  click(at(1, 380, 290));
  EXPECT_FALSE(book().IsModified());
  EXPECT_EQ(form().GetTopIndex(field("many")), -1);
}

TEST_F(WidgetLayerTest, ANumberFieldShowsItsFormatAfterACommitAndAfterCode227) {
  layer_->SetFieldFocus(widget("amount"));
  ASSERT_NE(editor(), nullptr);
  QTest::keyClicks(editor(), "1234.5");
  QTest::keyClick(editor(), Qt::Key_Return);
  viewtest::settle();
  EXPECT_EQ(value("amount"), "1234.5");
  EXPECT_EQ(shownText("amount"), "1,234.50");

  // A value changed elsewhere is shown formatted once the layer hears of it.
  set("amount", "-7");
  view_->view().sendNotify(BookNotification::kFieldsChanged, field("amount") + 1);
  EXPECT_EQ(shownText("amount"), "-7.00");
}

TEST_F(WidgetLayerTest, MaxLengthRefusesTheSixthCharacter) {
  layer_->SetFieldFocus(widget("code"));
  ASSERT_NE(editor(), nullptr);
  QTest::keyClicks(editor(), "abcdef");
  QTest::keyClick(editor(), Qt::Key_Return);
  viewtest::settle();
  EXPECT_EQ(value("code"), "abcde");
  // Without MaxLen the editor takes what a field's value may hold, so that nothing typed is dropped at the commit.
  layer_->SetFieldFocus(widget("name"));
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(editor()->MaxLength(), static_cast<int>(kMaxFieldValueLength));
}

TEST_F(WidgetLayerTest, HighlightTintsFillableFieldsOnly) {
  view_->view().executeCommand(widget_command::kHighlightFields);
  EXPECT_TRUE(layer_->HighlightOn());
  view_->view().viewport()->repaint();
  EXPECT_EQ(view_->shownAt(at(1, 200, 211)), CLayerWidget::HighlightTint(false));
  EXPECT_EQ(view_->shownAt(at(1, 350, 245)).rgb(), QColor(Qt::white).rgb());  // a push button
  EXPECT_EQ(view_->shownAt(at(1, 130, 110)).rgb(), QColor(Qt::white).rgb());  // read-only
  EXPECT_EQ(CLayerWidget::HighlightTint(false), QColor(203, 234, 255));
  EXPECT_EQ(CLayerWidget::HighlightTint(true), QColor(255, 234, 203));
  // A required field has the other tint.
  book().Navigation().GoToPage(2, true);
  viewtest::settle();
  view_->view().viewport()->repaint();
  EXPECT_EQ(view_->shownAt(at(2, 200, 211)), QColor(255, 234, 203));
}

TEST_F(WidgetLayerTest, StoringFormDataWaitsForRequiredFieldsThenMarksTheDocument) {
  view_->view().executeCommand(widget_command::kStoreFormData);
  EXPECT_EQ(layer_->FocusedWidget(), widget("req"));
  EXPECT_TRUE(book().Forms().ReadCustomDataStream().empty());
  EXPECT_FALSE(book().IsModified());
  // The empty field flashes orange and blue, and the orange of the last frame stays.
  const QRect req = book().Coords().PageToWindowRect(2, 40, 200, 240, 222).normalized();
  const QPoint edge(req.left() - 2, req.center().y());
  const QColor orange(255, 200, 120), blue(120, 200, 255);
  std::vector<QColor> seen;
  for (int i = 0; i < 60; ++i) {
    const QColor c = view_->shownAt(edge);
    if (seen.empty() || seen.back() != c) seen.push_back(c);
    QTest::qWait(20);
  }
  // The last frame stays until the page is painted again, which the editor's caret soon does.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), orange);
  const auto second = std::find(seen.begin(), seen.end(), blue);
  ASSERT_NE(second, seen.end());
  EXPECT_NE(std::find(second, seen.end(), orange), seen.end());

  // Filled in where it was flashed, it is stored with the rest.
  ASSERT_TRUE(editor()->hasFocus());
  QTest::keyClicks(editor(), "here");
  book().SetModified(false);
  view_->view().executeCommand(widget_command::kStoreFormData);
  const std::string stored = book().Forms().ReadCustomDataStream();
  EXPECT_EQ(stored.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u) << stored;
  EXPECT_EQ(stored.find("<?xml", 1), std::string::npos);
  EXPECT_NE(stored.find("here"), std::string::npos) << stored;
  EXPECT_TRUE(book().IsModified());
  // Then the fields are part of the pages: they have left the form, and nothing is focused.
  EXPECT_LT(field("req"), 0);
  EXPECT_LT(field("name"), 0);
  EXPECT_EQ(layer_->FocusedWidget(), 0);
  EXPECT_EQ(layer_->CurrentEditor(), nullptr);

  // Saved, the file stays sound and the stored data comes back with it.
  booktest::BookSurroundings saved;
  const QString copy = saved.path("stored.pdf");
  ASSERT_NE(book().WriteDocumentTo(copy), 0);
  std::unique_ptr<CPDFBook> reopened = CPDFBook::Create(nullptr);
  ASSERT_NE(reopened->OpenFile(copy), 0);
  EXPECT_EQ(reopened->Forms().ReadCustomDataStream(), stored);
  if (outsidetools::have("mutool")) {
    // The value is drawn into the page's content.
    const auto [text, drawn] = outsidetools::run("mutool draw -F txt -o - '" + copy.toStdString() + "' 2");
    EXPECT_EQ(drawn, 0) << text;
    EXPECT_NE(text.find("here"), std::string::npos) << text;
  }
  if (!outsidetools::have("qpdf")) return;
  const auto [out, status] = outsidetools::run("qpdf --check '" + copy.toStdString() + "'");
  EXPECT_EQ(status, 0) << out;
}

TEST_F(WidgetLayerTest, ExportedFormDataComesBackIntoAFreshCopy) {
  set("name", "Kim");
  set("req", "here");
  booktest::BookSurroundings files;
  for (const char* name : {"data.fdf", "data.xml"}) {
    const QString path = files.path(name);
    ASSERT_TRUE(layer_->ExportFormDataTo(path)) << name;
    ToolView fresh(Form(), 3);
    auto* other = dynamic_cast<CLayerWidget*>(fresh.view().findLayer(CLayerWidget::kName));
    ASSERT_TRUE(other->ImportFormDataFrom(path)) << name;
    CPDFFormFields& fields = *fresh.book().GetFormFields();
    for (const char* f : {"name", "req", "city"}) {
      const std::optional<GString> v = fields.GetValue(fields.FindByName(QString::fromUtf8(f)));
      EXPECT_EQ(PDFTextToCString(v ? &*v : nullptr), value(f)) << name << " " << f;
    }
  }
  // Another kind of file is refused with a word to the user.
  const QString text = files.path("data.txt");
  EXPECT_FALSE(layer_->ExportFormDataTo(text));
  EXPECT_FALSE(QFile::exists(text));
  EXPECT_FALSE(layer_->ImportFormDataFrom(text));
  EXPECT_EQ(view_->prompts().messages.size(), 2u);
  // A target that cannot be replaced fails in either format, says so and stays as it was.
  for (const char* name : {"taken.fdf", "taken.xml"}) {
    const QString taken = files.path(name);
    ASSERT_TRUE(QDir().mkpath(taken + "/inside"));
    const std::size_t told = view_->prompts().messages.size();
    EXPECT_FALSE(layer_->ExportFormDataTo(taken)) << name;
    EXPECT_EQ(view_->prompts().messages.size(), told + 1) << name;
    EXPECT_TRUE(QFileInfo(taken + "/inside").isDir()) << name;
  }
}

TEST_F(WidgetLayerTest, CheckAndClearAnswersActOnTheCurrentPageOnly) {
  CVeltoTestManager* quiz = book().GetQuizManager();
  ASSERT_NE(quiz, nullptr);
  CVeltoTestWidget* first = quiz->FindWidget(widget("DADAVUDED_P.1.Q"));
  CVeltoTestWidget* second = quiz->FindWidget(widget("DADAVUDED_P.2.Q"));
  ASSERT_TRUE(first && second && first->IsQuestion() && second->IsQuestion());
  const struct {
    int page;
    CVeltoTestWidget* checked;
    CVeltoTestWidget* untouched;
    const char* cleared;
    const char* kept;
    const char* answer;
    const char* otherAnswer;
  } pages[] = {{1, first, second, "DADAVUDED_a", "DADAVUDED_b", "DADAVUDED_P.1.A", "DADAVUDED_P.2.A"},
               {2, second, first, "DADAVUDED_b", "DADAVUDED_a", "DADAVUDED_P.2.A", "DADAVUDED_P.1.A"}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.page);
    set("DADAVUDED_a", "answer");
    set("DADAVUDED_b", "kept");
    set("DADAVUDED_P.1.A", "k");
    set("DADAVUDED_P.2.A", "k");
    book().Navigation().GoToPage(p.page, true);
    viewtest::settle();
    ASSERT_EQ(book().Navigation().CurrentPage(), p.page);
    view_->view().executeCommand(widget_command::kCheckAnswers);
    EXPECT_NE(p.checked->State(), -1);
    EXPECT_EQ(p.untouched->State(), -1);
    view_->view().executeCommand(widget_command::kClearAnswers);
    EXPECT_EQ(p.checked->State(), -1);
    EXPECT_EQ(value(p.cleared), "");
    EXPECT_EQ(value(p.kept), p.page == 1 ? "kept" : "answer");
    EXPECT_EQ(value(p.answer), "");
    EXPECT_EQ(value(p.otherAnswer), "k");
    EXPECT_TRUE(book().IsModified());
  }
}

TEST_F(WidgetLayerTest, ReadOnlyButtonsTakeNoPressAndNoKey) {
  book().Navigation().GoToPage(2, true);
  viewtest::settle();
  click(at(2, 150, 50));
  EXPECT_EQ(layer_->FocusedWidget(), 0);
  EXPECT_EQ(value("log"), "");
  // A script may focus the read-only box; Space and Enter leave it as it is.
  view_->view().sendNotify(BookNotification::kFocusField, field("lock"));
  ASSERT_EQ(layer_->FocusedWidget(), widget("lock"));
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
    QTest::keyClick(view_->viewport(), key);
    viewtest::settle();
    EXPECT_FALSE(form().IsBoxChecked(field("lock"), 0)) << key;
  }
  click(at(2, 50, 50));
  EXPECT_NE(layer_->FocusedWidget(), widget("lock"));
  EXPECT_FALSE(book().IsModified());
}

TEST_F(WidgetLayerTest, Code248SwitchesTheHighlightAndTheFocusFrame) {
  const struct {
    int value;
    bool highlight, frame;
  } steps[] = {{1, true, true},     {2, false, true},   {2, true, true},     {0, false, true},
               {102, false, false}, {102, false, true}, {100, false, false}, {101, false, true}};
  for (const auto& step : steps) {
    view_->view().sendNotify(BookNotification::kFieldHighlight, step.value);
    EXPECT_EQ(layer_->HighlightOn(), step.highlight) << step.value;
    EXPECT_EQ(layer_->FocusFrameOn(), step.frame) << step.value;
  }
}

TEST_F(WidgetLayerTest, ANegativeValueOfStyleOneIsDrawnRedWithoutItsSign) {
  book().Navigation().GoToPage(2, true);
  viewtest::settle();
  layer_->SetFieldFocus(widget("debt"));
  ASSERT_NE(editor(), nullptr);
  QTest::keyClicks(editor(), "-1234.5");
  QTest::keyClick(editor(), Qt::Key_Return);
  viewtest::settle();
  EXPECT_EQ(value("debt"), "-1234.5");
  EXPECT_EQ(shownText("debt"), "1,234.50");
  EXPECT_EQ(shownAlert("debt"), 1);
  // A positive value is drawn in the field's own colour again.
  layer_->SetFieldFocus(widget("debt"));
  QTest::keyClicks(editor(), "7");
  QTest::keyClick(editor(), Qt::Key_Return);
  viewtest::settle();
  EXPECT_EQ(shownText("debt"), "7.00");
  EXPECT_EQ(shownAlert("debt"), 0);
}

TEST_F(WidgetLayerTest, WhatIsTypedReachesTheDocumentBeforeItClosesOrIsSaved) {
  layer_->SetFieldFocus(widget("name"));
  ASSERT_TRUE(editor() && editor()->hasFocus());
  EXPECT_FALSE(layer_->HasUncommittedEdit());
  QTest::keyClicks(editor(), "Ann");
  EXPECT_TRUE(layer_->HasUncommittedEdit());
  // Saving writes the value and the edit goes on.
  layer_->CommitFieldEdit();
  EXPECT_EQ(value("name"), "Ann");
  EXPECT_FALSE(layer_->HasUncommittedEdit());
  EXPECT_TRUE(editor()->isVisible());
  // Closing keeps what was typed since, and lets the editors go.
  QTest::keyClicks(editor(), "a");
  view_->view().sendNotify(BookNotification::kDocumentClosing, 0);
  EXPECT_EQ(value("name"), "Anna");
  EXPECT_EQ(layer_->TextEditor(), nullptr);
  EXPECT_EQ(layer_->FocusedWidget(), 0);
  viewtest::settle();
}

TEST_F(WidgetLayerTest, TheEditorFollowsItsFieldWhenThePageScrolls) {
  layer_->SetFieldFocus(widget("city"));
  ASSERT_TRUE(editor() && editor()->isVisible());
  const QRect before = editor()->DeviceRect();
  const QPoint scroll = view_->view().scrollPosition();
  if (!view_->view().OnScrollBy(0, 40, true)) GTEST_SKIP() << "the page does not scroll";
  viewtest::settle();
  const int moved = view_->view().scrollPosition().y() - scroll.y();
  ASSERT_NE(moved, 0);
  EXPECT_EQ(editor()->DeviceRect(), before.translated(0, -moved));
  EXPECT_TRUE(book()
                  .Coords()
                  .PageToWindowRect(1, 40, 200, 240, 222)
                  .normalized()
                  .adjusted(-2, -2, 2, 2)
                  .contains(editor()->DeviceRect()));

  // Also when the window scrolls by itself, as it does to show a place.
  const QRect placed = editor()->DeviceRect();
  const QPoint from = view_->view().scrollPosition();
  view_->view().ScrollTo(from.x(), from.y() - 20);
  viewtest::settle();
  ASSERT_NE(view_->view().scrollPosition(), from);
  EXPECT_EQ(editor()->DeviceRect(), placed.translated(0, from.y() - view_->view().scrollPosition().y()));
}

TEST_F(WidgetLayerTest, TheArrowShowsOverFields) {
  QWidget* viewport = view_->viewport();
  const auto move = [viewport](QPoint point) {
    QMouseEvent event(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
  };
  move(at(1, 100, 250));
  EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
  move(at(1, 380, 290));
  EXPECT_NE(viewport->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(WidgetLayerTest, AScriptFocusesAField) {
  QString script = QStringLiteral("getField(\"city\").setFocus();");
  ASSERT_TRUE(BeginDocumentScript(book().GetScriptDocumentId()));
  RunDocumentScript(script);
  EndDocumentScript(book().GetScriptDocumentId());
  viewtest::settle();
  EXPECT_EQ(layer_->FocusedWidget(), widget("city"));
  EXPECT_TRUE(editor()->isVisible());
}

TEST_F(WidgetLayerTest, AButtonScriptChoosesTheButtonsImage) {
  booktest::BookSurroundings files;
  imageAnswer_ = files.path("red.png");
  QImage red(20, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(imageAnswer_));
  click(at(1, 310, 210));
  EXPECT_TRUE(book().IsModified());
  EXPECT_GT(form().GetButtonIconRef(field("photo"), "I"), 0);

  if (!outsidetools::have("mutool")) return;
  const QString copy = files.path("icon.pdf"), shown = files.path("icon.png");
  ASSERT_NE(book().WriteDocumentTo(copy), 0);
  const auto [out, status] =
      outsidetools::run("mutool draw -r 72 -o '" + shown.toStdString() + "' '" + copy.toStdString() + "' 1");
  ASSERT_EQ(status, 0) << out;
  const QImage page(shown);
  ASSERT_FALSE(page.isNull());
  // The page is 300 points high; the button's middle is at (310, 210).
  const QColor middle = page.pixelColor(310, 300 - 210);
  EXPECT_GT(middle.red(), 200);
  EXPECT_LT(middle.green(), 60);
}

}  // namespace
