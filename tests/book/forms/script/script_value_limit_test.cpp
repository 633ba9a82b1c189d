// What a script may hand a field: a value past kMaxFieldValueLength throws before it is copied and changes
// nothing; page numbers at the int limit stay numbers.
#include <gtest/gtest.h>

#include <string>

#include "book/forms/fields/field_value_limit.h"
#include "script_fixture.h"

using scripttest::formDocument;
using scripttest::ScriptBook;
using scripttest::ScriptEngine;
using scripttest::scriptErrors;
using scripttest::textField;

namespace {

// The text fields a, out and g.one, and the list l of one and two.
std::string threeFields() {
  return formDocument({textField("a", "kept"), textField("out", {}, 40), textField("g.one", {}, 70),
                       "/FT /Ch /T (l) /Opt [(one) (two)] /Rect [10 100 90 150]"},
                      "10 0 R 11 0 R 12 0 R 13 0 R");
}

// The list's option texts, one a line.
std::string options(ScriptBook& doc, const std::string& name) {
  std::string texts;
  const int f = doc.field(name);
  for (int o = 0; o < doc.fields().GetOptionCount(f); ++o) {
    texts += TakePDFTextString(doc.fields().GetOptionText(f, o)).toStdString() + "\n";
  }
  return texts;
}

TEST(ScriptValueLimits, AValueLongerThanAFieldTakesThrowsAndTheFieldKeepsItsValue) {
  ScriptEngine engine(std::chrono::milliseconds(2000));
  ScriptBook doc(threeFields());
  const std::string length = std::to_string(kMaxFieldValueLength + 1);
  doc.run("try { getField('a').value = 'x'.repeat(" + length +
          "); getField('out').value = 'set'; } catch (e) { getField('out').value = String(e.message); }");
  EXPECT_EQ(doc.value("a"), "kept");
  EXPECT_NE(doc.value("out").find("\"a\""), std::string::npos) << doc.value("out");
  // An object whose text is too long, through a group as through a field.
  doc.run("try { getField('g').value = {toString: function () { return 'y'.repeat(" + length +
          "); }}; } catch (e) { getField('out').value = 'group'; }");
  EXPECT_EQ(doc.value("out"), "group");
  EXPECT_EQ(doc.value("g.one"), "<none>");
  // One of 64 KiB, and the longest value a field takes, are kept whole.
  for (const std::size_t kept : {std::size_t{65536}, kMaxFieldValueLength}) {
    doc.run("getField('a').value = 'z'.repeat(" + std::to_string(kept) + ")");
    const std::string value = doc.value("a");
    EXPECT_EQ(value.size(), kept);
    EXPECT_EQ(value.find_first_not_of('z'), std::string::npos);
  }
}

TEST(ScriptValueLimits, ACalculationOrAnOptionLongerThanAFieldTakesIsRefusedAndTold) {
  ScriptEngine engine(std::chrono::milliseconds(2000));
  ScriptBook doc(threeFields());
  const std::string length = std::to_string(kMaxFieldValueLength + 1);
  doc.setValue("out", "kept");
  doc.window().clear();
  ErrorRecorder errors;
  doc.runEvent("event.value = 'x'.repeat(" + length + ")", "a", "out", "C");
  EXPECT_EQ(doc.value("out"), "kept");
  ASSERT_EQ(scriptErrors(errors).size(), 1u);
  EXPECT_NE(scriptErrors(errors)[0].find("\"out\""), std::string::npos) << scriptErrors(errors)[0];
  EXPECT_EQ(doc.window().count(BookNotification::kFieldsChanged), 0);

  // A list's option texts are held to the same bound: the script gets the error, the list is unchanged.
  const char* changes[] = {
      "getField('l').insertItemAt(TOO)",
      "getField('l').insertItemAt('t', TOO)",
      "getField('l').setItems(['one', TOO])",
      "getField('l').setItems([['one', TOO]])",
  };
  for (const char* change : changes) {
    std::string script = change;
    script.replace(script.find("TOO"), 3, "'y'.repeat(" + length + ")");
    doc.setValue("out", "");
    doc.run("try { " + script + "; getField('out').value = 'taken'; } catch (e) { getField('out').value = 'thrown'; }");
    EXPECT_EQ(doc.value("out"), "thrown") << change;
    EXPECT_EQ(options(doc, "l"), "one\ntwo\n") << change;
  }
}

TEST(ScriptValueLimits, PageNumbersAtTheIntLimitTurnNowhere) {
  ScriptEngine engine;
  ScriptBook doc(threeFields());
  doc.run(
      "this.pageNum = 1; this.pageNum = 2147483647; this.pageNum = -2147483648; "
      "getField('out').value = this.pageNum");
  // The last turn, far before the first page, ends on it.
  EXPECT_EQ(doc.value("out"), "0");
}

}  // namespace
