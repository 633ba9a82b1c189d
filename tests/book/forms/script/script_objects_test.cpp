/*
 * Runs small scripts against form documents built in memory and compares what they leave behind
 * with expected text, notices and flags. A script often writes what it saw into a field such as
 * out, which the test then reads from the C++ side. Each test creates the engine before the book,
 * and since locals are destroyed in reverse order, the book goes while the script host still runs.
 * Widgets take object numbers from 10 up in the order given; the Fields lists, the parents' Kids
 * and the executeAction calls all depend on those numbers.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <span>
#include <string>
#include <utility>

#include "book/layout/navigation/book_navigation.h"
#include "script_fixture.h"
#include "support/outside_tools.h"

using scripttest::formDocument;
using scripttest::jsAction;
using scripttest::pdfText;
using scripttest::ScriptBook;
using scripttest::ScriptEngine;
using scripttest::textField;

namespace {

// Fields a, b and c, a button "btn" whose click calls a document-level function, and the function itself.
std::string threeFieldsWithScripts() {
  // This entry makes object 101 run when the document opens, so setA exists before the button's
  // action calls it.
  const std::string names = "/Names << /JavaScript << /Names [(setter) 101 0 R] >> >>";
  // The button is the fourth widget and therefore object 13. A widget inserted before it would
  // shift that number, which both the Fields list and the calls to executeAction spell out.
  return formDocument({textField("a", {}, 10), textField("b", {}, 40), textField("c", {}, 70),
                       "/FT /Btn /Ff 65536 /T (btn) /Rect [10 100 90 120] /A 100 0 R"},
                      "10 0 R 11 0 R 12 0 R 13 0 R", names,
                      {{100, jsAction("setA(7)")},
                       {101, jsAction("function setA(v) { getField(\"a\").value = v; }")},
                       {102, jsAction("pageNum = 2")},
                       {103, jsAction("getField('b').value = event.name + '|' + event.targetName")}});
}

// Runs each script of the table between before and after, in order, and expects field to read the text beside it.
void expectEach(ScriptBook& doc, const std::string& field, const std::string& before,
                std::span<const std::pair<const char*, const char*>> cases, const std::string& after = {}) {
  // The field is not cleared between cases, so a table may build on what its earlier rows left.
  // The three parts are joined into one script text, which lets before open a call that after
  // closes.
  for (const auto& [script, read] : cases) {
    doc.run(before + script + after);
    EXPECT_EQ(doc.value(field), read) << script;
  }
}

// The click works only if a function defined by the opening script outlives that script: setA(7)
// runs in a later action and still finds it.
TEST(ScriptDocuments, DocumentFunctionsServeLaterActionsAndFieldsChangeThroughThem) {
  ScriptEngine engine;
  ScriptBook doc(threeFieldsWithScripts());
  // Drops the calls recorded while the book was opening, so that the search below sees only what
  // the click caused.
  doc.window().clear();
  doc.executeAction(100, 13, "U");
  EXPECT_EQ(doc.value("a"), "7");
  // Field notices are posted, not sent at once, so they must be delivered before calls() can show
  // them. The notice carries the field's index plus one.
  doc.window().deliverPosted();
  bool posted = false;
  for (const FakeBookWindow::Call& call : doc.window().calls())
    if (call.code == BookNotification::kFieldsChanged && call.arg.number() == doc.field("a") + 1) posted = true;
  EXPECT_TRUE(posted);

  // Scripts count pages from 0 and the book counts from 1, so pageNum = 2 leads to page 3. The
  // next script reads the same page as 2, beside 3 pages and 4 fields, the button included.
  doc.executeAction(102, 0, nullptr);
  EXPECT_EQ(doc.book().Navigation().CurrentPage(), 3);
  doc.run("getField('c').value = numPages + ':' + pageNum + ':' + numFields");
  EXPECT_EQ(doc.value("c"), "3:2:4");
}

// Action 103 writes the event's name and target into b, and object 10 is the widget of a, so a is
// the target. Without a trigger the event is taken as Mouse Up.
TEST(ScriptDocuments, FieldActionsSeeTheirEventByTrigger) {
  ScriptEngine engine;
  ScriptBook doc(threeFieldsWithScripts());
  doc.executeAction(103, 10, "Fo");
  EXPECT_EQ(doc.value("b"), "Focus|a");
  doc.executeAction(103, 10, nullptr);
  EXPECT_EQ(doc.value("b"), "Mouse Up|a");
  doc.setValue("b", "kept");
  // For the keystroke, format and validate keys the action must leave b alone. The script writes b
  // whenever it runs, so an unchanged "kept" shows that no such write took place.
  for (const char* key : {"K", "F", "V"}) {
    doc.executeAction(103, 10, key);
    EXPECT_EQ(doc.value("b"), "kept") << key;
  }
}

// Conversion is stricter than JavaScript's own: 1e3 and 0x10 stay strings although Number() would
// accept them. 3000000000 lies beyond a signed 32-bit integer and is still a number. The text of
// twenty nines stays a string, since as a double it would print as 1 followed by twenty zeros.
TEST(ScriptFieldValues, TextsReadAsNumbersOnlyWhenTheyAreDecimalNumbers) {
  ScriptEngine engine;
  ScriptBook doc(formDocument({textField("a"), textField("b", {}, 40)}, "10 0 R 11 0 R"));
  const std::pair<const char*, const char*> cases[] = {
      {"12", "number:12"},
      {"12.50", "number:12.5"},
      {"3.", "number:3"},
      {"1e3", "string:1e3"},
      {"0x10", "string:0x10"},
      {"3000000000", "number:3000000000"},
      {"-42", "number:-42"},
      {"12a", "string:12a"},
      {"99999999999999999999", "string:99999999999999999999"},
      {"\xED\x95\x9C\xEA\xB8\x80", "string:\xED\x95\x9C\xEA\xB8\x80"},
  };
  for (const auto& [stored, read] : cases) {
    // The text is stored from the C++ side, so the script's read alone decides its type. A number
    // prints in its shortest form, hence 12.50 comes back as 12.5.
    doc.setValue("a", stored);
    doc.run("var v = getField('a').value; getField('b').value = typeof v + ':' + v;");
    EXPECT_EQ(doc.value("b"), read) << stored;
  }
  // Two characters of three UTF-8 bytes each: the script must see a length of 2, not 6, and
  // substring(1) must cut between characters.
  doc.setValue("a", "\xED\x95\x9C\xEA\xB8\x80");
  doc.run("getField('b').value = getField('a').value.length");
  EXPECT_EQ(doc.value("b"), "2");
  doc.run("getField('b').value = getField('a').value.substring(1)");
  EXPECT_EQ(doc.value("b"), "\xEA\xB8\x80");
}

// JavaScript itself would print 1e21 as "1e+21" and 1.5e-7 with an exponent. The field gets all 22
// digits of the first and a plain 0 for the second.
TEST(ScriptFieldValues, NumbersAreWrittenWithoutExponents) {
  ScriptEngine engine;
  ScriptBook doc(formDocument({textField("a")}, "10 0 R"));
  const std::pair<const char*, const char*> cases[] = {
      {"1e21", "1000000000000000000000"},
      {"2.5e-40", "0"},
      {"1.5e-7", "0"},
      {"12.25", "12.25"},
      {"7", "7"},
      {"3.0", "3"},
      {"'\\uAC00'", "\xEA\xB0\x80"},
  };
  expectEach(doc, "a", "getField('a').value = ", cases);
  // The value is held to the range of a float, about 3.4028e38. That is 39 digits and a minus
  // sign, so 40 characters beginning with "-340"; an unlimited -1e39 would take 41.
  doc.run("getField('a').value = -1e39");
  EXPECT_EQ(doc.value("a").substr(0, 4), "-340");
  EXPECT_EQ(doc.value("a").size(), 40u);
  // Null empties the field instead of storing the word "null"; a missing value and an empty one
  // are both accepted.
  doc.run("getField('a').value = null");
  EXPECT_NE(doc.value("a"), "-3403");
  EXPECT_TRUE(doc.value("a") == "<none>" || doc.value("a").empty());
}

TEST(ScriptCalculations, CalculatedValuesAreStoredOnlyWhenTheScriptGivesOne) {
  ScriptEngine engine;
  ScriptBook doc(
      formDocument({textField("a", "2"), textField("b", "4", 40), textField("total", {}, 70)}, "10 0 R 11 0 R 12 0 R"));
  // With a = 2 and b = 4 the average is (2 + 4) / 2 = 3. The field names may come as one
  // comma-separated string or, as in the next call, as an array.
  doc.runEvent("AFSimple_Calculate('AVG', 'a, b')", "a", "total", "C");
  EXPECT_EQ(doc.value("total"), "3");
  doc.runEvent("AFSimple_Calculate('SUM', ['a', 'b'])", "a", "total", "C");
  EXPECT_EQ(doc.value("total"), "6");
  // No field is called x, and it must be left out, not counted as 0: otherwise the minimum would
  // be 0 instead of 2.
  doc.runEvent("AFSimple_Calculate('MIN', 'x, a, b')", "a", "total", "C");
  EXPECT_EQ(doc.value("total"), "2");
  doc.runEvent("AFSimple_Calculate('MAX', 'x, a, b')", "a", "total", "C");
  EXPECT_EQ(doc.value("total"), "4");
  // With no field to multiply, the product stays at its starting value of 1.
  doc.runEvent("AFSimple_Calculate('PRD', 'nothing')", "a", "total", "C");
  EXPECT_EQ(doc.value("total"), "1");
  doc.runEvent("event.value = 0.1 + 0.2", "a", "total", "C");
  EXPECT_EQ(doc.value("total"), "0.30000000000000004");

  // Both texts read as numbers, 1.5 and 7. Writing an unchanged event value back would therefore
  // alter them, so an exact match shows that nothing was stored after NaN, an exception or a
  // script that never set a value.
  for (const char* kept : {"1.50", "007"}) {
    for (const char* script : {"event.value = NaN", "throw new Error('no')", "var untouched = 1"}) {
      doc.setValue("total", kept);
      doc.runEvent(script, "a", "total", "C");
      EXPECT_EQ(doc.value("total"), kept) << script;
    }
  }
  // A script may write the target itself and leave event.value alone; the old event value must not
  // then overwrite "direct".
  doc.setValue("total", "1.50");
  doc.runEvent("getField('total').value = 'direct'", "a", "total", "C");
  EXPECT_EQ(doc.value("total"), "direct");
  // Assigning null or undefined counts as giving a value and empties the field, unlike leaving
  // event.value untouched.
  for (const char* script : {"event.value = null", "event.value = undefined"}) {
    doc.setValue("total", "9");
    doc.runEvent(script, "a", "total", "C");
    const std::string after = doc.value("total");
    EXPECT_TRUE(after.empty() || after == "<none>") << script << " left " << after;
  }
}

// The names hold a quote with a backslash, double quotes, a line break and a non-ASCII character,
// which would break or change a script if they were pasted into its source.
TEST(ScriptFieldNames, AnyNameIsHandedOverAsTextNeverAsCode) {
  ScriptEngine engine;
  const std::string odd[] = {"O'Neil\\", "say \"hi\"", "line\nbreak", "\xED\x95\x9C"};
  ScriptBook doc(formDocument({textField(odd[0], "1"), textField(odd[1], "2", 40), textField(odd[2], "3", 70),
                               textField(odd[3], "4", 100), textField("out", {}, 130)},
                              "10 0 R 11 0 R 12 0 R 13 0 R 14 0 R"));
  // The ':' comes before the values in the sum, so 1, 2, 3 and 4 are appended as text instead of
  // being added up. The count is 5 because out is listed too.
  doc.run(
      "var names = []; for (var i = 0; i < this.fields.length; i++) names.push(this.fields[i].name);"
      "getField('out').value = names.length + ':' + getField(names[0]).value + getField(names[1]).value + "
      "getField(names[2]).value + getField(names[3]).value;"
      "for (var i = 0; i < 4; i++) getField(names[i]).value = 'w' + i;");
  EXPECT_EQ(doc.value("out"), "5:1234");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(doc.value(odd[i]), "w" + std::to_string(i)) << odd[i];
}

TEST(ScriptFieldNames, GroupsTakeTheFieldsBelowTheirNameAndKeepThem) {
  ScriptEngine engine;
  // address.city and address.zip under one parent; phone.home; a field named aab.c beside a group a+b.
  ScriptBook doc(formDocument(
      {"/FT /Tx /T (city) /Parent 100 0 R /Rect [10 10 90 30]", "/FT /Tx /T (zip) /Parent 100 0 R /Rect [10 40 90 60]",
       "/FT /Tx /T (home) /Parent 101 0 R /Rect [10 70 90 90]", "/FT /Tx /T (c) /Parent 102 0 R /Rect [10 100 90 120]"},
      "100 0 R 101 0 R 102 0 R", {},
      {{100, "<< /T (address) /Kids [10 0 R 11 0 R] >>"},
       {101, "<< /T (phone) /Kids [12 0 R] >>"},
       {102, "<< /T (aab) /Kids [13 0 R] >>"}}));
  doc.run("var g = getField('address'); getField('phone'); g.value = 'x'; getField('a+b').value = 'y';");
  EXPECT_EQ(doc.value("address.city"), "x");
  EXPECT_EQ(doc.value("address.zip"), "x");
  EXPECT_EQ(doc.value("phone.home"), "<none>");
  EXPECT_EQ(doc.value("aab.c"), "<none>");
  // Setting a flag on the group reaches the fields below it; bit 1 of the field flags is
  // read-only.
  doc.run("getField('address').readonly = true; getField('nothing').value = 'z';");
  EXPECT_EQ(doc.fields().GetFieldFlags(doc.field("address.zip")) & 1, 1);
}

TEST(ScriptColors, ConvertAndCompareColourArrays) {
  ScriptEngine engine;
  ScriptBook doc(formDocument({textField("out")}, "10 0 R"));
  // An array turned into a string joins its parts with commas, so "G,0.3" stands for ['G', 0.3].
  // Half grey becomes CMYK with black 1 - 0.5 = 0.5. An unknown or absent target space gives G,0,
  // and an RGB array short of a component gives RGB,-1,0,0. Full CMYK black is not RGB zero: its
  // parts times 255 are about 35, 31 and 32.
  const std::pair<const char*, const char*> cases[] = {
      {"color.convert(color.red, 'G')", "G,0.3"},
      {"color.convert(['G', 0.5], 'CMYK')", "CMYK,0,0,0,0.5"},
      {"color.convert(color.black, 'RGB')", "RGB,0,0,0"},
      {"color.convert(color.white, 'G')", "G,1"},
      {"color.convert(color.transparent, 'RGB')", "RGB,-1,-1,-1"},
      {"color.convert(color.transparent, 'T')", "T"},
      {"color.convert(color.red, 'rgb')", "G,0"},
      {"color.convert(color.red)", "G,0"},
      {"color.convert(['RGB', 1, 0], 'RGB')", "RGB,-1,0,0"},
      {"color.convert(['CMYK', 0, 0, 0, 1], 'RGB')", "RGB,0.1373,0.1216,0.1255"},
      {"color.equal(color.black, ['RGB', 0, 0, 0])", "true"},
      {"color.equal(color.transparent, ['T'])", "true"},
      {"color.equal('a', 'a')", "false"},
      {"display.visible + ',' + display.hidden + ',' + display.noPrint + ',' + display.noView", "3,0,2,1"},
  };
  expectEach(doc, "out", "getField('out').value = String(", cases, ")");
}

TEST(ScriptWidgets, DisplayAndColoursReachEveryWidget) {
  ScriptEngine engine;
  // Field f with two widgets, kids 10 and 11.
  ScriptBook doc(formDocument(
      {"/Parent 100 0 R /Rect [10 10 90 30]", "/Parent 100 0 R /Rect [10 40 90 60]", textField("out", {}, 70)},
      "100 0 R 12 0 R", {}, {{100, "<< /FT /Tx /T (f) /Kids [10 0 R 11 0 R] >>"}}));
  // noPrint does not hide the field, and it reads back as 3, the number of display.visible, not as
  // the 2 that was assigned.
  doc.run("getField('f').display = display.noPrint; getField('out').value = getField('f').display");
  EXPECT_FALSE(doc.fields().IsHidden(doc.field("f")));
  EXPECT_EQ(doc.value("out"), "3");
  doc.run("getField('f').display = display.hidden; getField('out').value = getField('f').display");
  EXPECT_TRUE(doc.fields().IsHidden(doc.field("f")));
  EXPECT_EQ(doc.value("out"), "0");

  doc.run("getField('f').fillColor = color.red; getField('out').value = String(getField('f').fillColor)");
  EXPECT_EQ(doc.value("out"), "RGB,1,0,0");
  // A plain string is no colour array; the fill becomes transparent instead of keeping the red set
  // before.
  doc.run("getField('f').fillColor = 'red'; getField('out').value = String(getField('f').fillColor)");
  EXPECT_EQ(doc.value("out"), "T");
}

TEST(ScriptWidgets, AFillColourIsDrawnBySomeoneElsesRenderer) {
  if (!outsidetools::have("mutool")) GTEST_SKIP() << "mutool is not installed";
  ScriptEngine engine;
  ScriptBook doc(formDocument({textField("f", "x")}, "10 0 R"));
  doc.run("getField('f').fillColor = color.red");
  const QString path = doc.book().GetFilePath();
  // The page window marks the book changed when the fields-changed notice reaches it.
  doc.book().SetModified(true);
  ASSERT_EQ(doc.book().SaveAs(path), 1);
  const std::string png = (path + ".png").toStdString();
  // At 72 dots per inch one pixel equals one point, so the checks below can use page coordinates,
  // with y counted from the top.
  ASSERT_EQ(outsidetools::run("mutool draw -r 72 -o '" + png + "' '" + path.toStdString() + "' 1").second, 0);
  const QImage drawn(QString::fromStdString(png));
  ASSERT_FALSE(drawn.isNull());
  // The widget spans x 10 to 90 and y 10 to 30 on a page 300 points high; its corner stays clear of the text.
  EXPECT_EQ(drawn.pixelColor(85, 300 - 12).rgb(), qRgb(255, 0, 0));
  // A point outside the widget stays white, so the fill has not spread over the page.
  EXPECT_EQ(drawn.pixelColor(150, 150).rgb(), qRgb(255, 255, 255));
}

TEST(ScriptWidgets, ButtonIconsComeOnlyFromTheDocumentsForms) {
  ScriptEngine engine;
  ScriptBook doc(formDocument({"/FT /Btn /Ff 65536 /T (p1) /Rect [10 10 90 30] /MK << /I 100 0 R >>",
                               "/FT /Btn /Ff 65536 /T (p2) /Rect [10 40 90 60] /MK << >>", textField("out", {}, 70)},
                              "10 0 R 11 0 R 12 0 R", {},
                              {{100,
                                "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 0 >>\nstream\n"
                                "\nendstream"}}));
  doc.run(
      "getField('out').value = typeof getField('p2').buttonGetIcon() + ':' + getField('p1').buttonGetIcon()._refNo");
  EXPECT_EQ(doc.value("out"), "undefined:100");
  doc.run("getField('p2').buttonSetIcon(getField('p1').buttonGetIcon(), 2)");
  EXPECT_EQ(doc.fields().GetButtonIconRef(doc.field("p2"), "RI"), 100);
  EXPECT_EQ(doc.fields().GetButtonIconRef(doc.field("p2"), "I"), 0);
  // Objects 1 and 12 exist but are the catalog and the widget of out. A script can make up any
  // _refNo, so only a number that belongs to a form object may be taken as an icon.
  doc.run("getField('p2').buttonSetIcon({_refNo: 1}, 0); getField('p2').buttonSetIcon({_refNo: 12}, 0);");
  EXPECT_EQ(doc.fields().GetButtonIconRef(doc.field("p2"), "I"), 0);
}

// A multiple-choice list, a check box with two widgets whose on-states differ, a text field a and out.
std::string choicesAndBoxes() {
  // Both states share the same empty look, because the tests depend only on the state names One,
  // Two and Off.
  const std::string look = "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length 0 >>\nstream\n\nendstream";
  return formDocument({"/FT /Ch /Ff 2097152 /T (list) /Opt [(a) (b) (c)] /Rect [10 10 90 60]",
                       "/Parent 100 0 R /Rect [10 70 30 90] /AS /Off /AP << /N << /One 101 0 R /Off 102 0 R >> >>",
                       "/Parent 100 0 R /Rect [40 70 60 90] /AS /Off /AP << /N << /Two 101 0 R /Off 102 0 R >> >>",
                       textField("a", {}, 100), textField("out", {}, 130)},
                      "10 0 R 100 0 R 13 0 R 14 0 R", {},
                      {{100, "<< /FT /Btn /T (box) /Kids [11 0 R 12 0 R] >>"}, {101, look}, {102, look}});
}

// Selected indices read back in ascending order, so [2, 0] gives 0,2, while a single one reads as
// a bare number and none as undefined. In setItems a pair is the shown text followed by the export
// value: getItemAt(1) returns y, and with false it returns Why.
TEST(ScriptFieldMethods, ListsAndCheckBoxesChangeThroughTheirMethods) {
  ScriptEngine engine;
  ScriptBook doc(choicesAndBoxes());
  // Each script runs on what the ones before it left; out shows what it read.
  const std::pair<const char*, const char*> steps[] = {
      {"typeof f.currentValueIndices", "undefined"},
      {"(f.currentValueIndices = [2, 0], String(f.currentValueIndices))", "0,2"},
      {"(f.currentValueIndices = 1, f.currentValueIndices)", "1"},
      {"(f.setItems(['x', ['Why', 'y']]), f.getItemAt(1, false) + '|' + f.getItemAt(1) + '|' + f.getItemAt(0))",
       "Why|y|x"},
      {"(f.insertItemAt('Zed', 'z', 0), f.getItemAt(0) + '|' + f.getItemAt(0, false) + '|' + f.getItemAt(2) + '|' +"
       " f.currentValueIndices)",
       "z|Zed|y|0"},
      {"(f.clearItems(), String(f.getItemAt(0)) + '|' + typeof f.currentValueIndices)", "null|undefined"},
      {"(g.checkThisBox(1), g.isBoxChecked(0) + '|' + g.isBoxChecked(1) + '|' + g.value)", "false|true|Two"},
      {"(g.checkThisBox(0, true), g.isBoxChecked(0) + '|' + g.isBoxChecked(1))", "true|false"},
      {"(g.checkThisBox(0, false), g.isBoxChecked(0) + '|' + g.value)", "false|"},
  };
  // The comma operator makes each row change something first and then yield what is read. Checking
  // a box turns the field's other widget off, and the field takes the on-state of the checked
  // widget, so the second box gives Two.
  expectEach(doc, "out", "var f = getField('list'), g = getField('box'); getField('out').value = ", steps);
}

TEST(ScriptFieldMethods, FlagsFocusAndIconFacesReachTheWindowOnlyWhenSomethingHappens) {
  ScriptEngine engine;
  ScriptBook doc(formDocument(
      {textField("a"), "/FT /Btn /Ff 65536 /T (p) /Rect [10 40 90 60] /MK << /I 100 0 R >>", textField("out", {}, 70)},
      "10 0 R 11 0 R 12 0 R", {},
      {{100,
        "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 0 >>\nstream\n"
        "\nendstream"}}));
  // Delivers what is waiting, counts one kind of notice and clears the record, so each call
  // reports only what happened since the previous one.
  const auto posted = [&doc](BookNotification code) {
    doc.window().deliverPosted();
    const int n = doc.window().count(code);
    doc.window().clear();
    return n;
  };
  posted(BookNotification::kFieldsChanged);
  // A field that is neither required nor read-only already.
  doc.run("getField('a').required = false; getField('a').readonly = false;");
  EXPECT_EQ(posted(BookNotification::kFieldsChanged), 0);
  // Two real changes give two notices, not one merged notice. The flags then hold read-only (1)
  // and required (2), together 3.
  doc.run("getField('a').required = true; getField('a').readonly = true;");
  EXPECT_EQ(posted(BookNotification::kFieldsChanged), 2);
  EXPECT_EQ(doc.fields().GetFieldFlags(doc.field("a")) & 3, 3);
  doc.run("getField('a').required = true;");
  EXPECT_EQ(posted(BookNotification::kFieldsChanged), 0);

  doc.run("getField('a').setFocus()");
  doc.window().deliverPosted();
  const std::vector<FakeBookWindow::Call> calls = doc.window().calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].code, BookNotification::kFocusField);
  // The focus notice carries the field's index as it is, without the one added in the
  // fields-changed notice.
  EXPECT_EQ(calls[0].arg.number(), doc.field("a"));

  // Face 5 is no face of its own: it reads the normal icon, as 0 does; 1 (down) and 2 (rollover) have none here.
  doc.run(
      "var p = getField('p'); getField('out').value = p.buttonGetIcon(5)._refNo + '|' + p.buttonGetIcon(0)._refNo +"
      " '|' + typeof p.buttonGetIcon(1) + '|' + typeof p.buttonGetIcon(2)");
  EXPECT_EQ(doc.value("out"), "100|100|undefined|undefined");
}

TEST(ScriptApplication, ImageEditAsksThePageWindow) {
  ScriptEngine engine;
  ScriptBook doc(formDocument({textField("f"), textField("out", {}, 40)}, "10 0 R 11 0 R"));
  QString message;
  // The handler answers every notice with 0 and keeps the text only of script messages that carry
  // a string.
  doc.window().setSendHandler([&](BookNotification code, const NotifyArg& arg) -> std::int64_t {
    if (code == BookNotification::kScriptMessage && arg.object<QString>()) message = *arg.object<QString>();
    return 0;
  });
  doc.runEvent("Velto_ImageEdit()", "f", "f", "U");
  EXPECT_EQ(message, "SelectImage;focus=f");
  // The login name is the one the fixture passes when it configures the engine. The comparison's
  // result is a boolean, which the field stores as the text "true".
  doc.run("getField('out').value = identity.loginName.length > 0 && identity._uid == 'identity'");
  EXPECT_EQ(doc.value("out"), "true");
}

}  // namespace
