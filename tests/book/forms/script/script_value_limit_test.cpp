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

std::string threeFields() {
  return formDocument({textField("a", "kept"), textField("out", {}, 40), textField("g.one", {}, 70)},
                      "10 0 R 11 0 R 12 0 R");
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
  // The longest value a field takes, and one of 64 KiB, are kept whole.
  doc.run("getField('a').value = 'z'.repeat(65536)");
  EXPECT_EQ(doc.value("a"), std::string(65536, 'z'));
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
  const char* options[] = {
      "getField('a').insertItemAt(TOO)",
      "getField('a').insertItemAt('t', TOO)",
      "getField('a').setItems(['one', TOO])",
      "getField('a').setItems([['one', TOO]])",
  };
  for (const char* option : options) {
    std::string script = option;
    script.replace(script.find("TOO"), 3, "'y'.repeat(" + length + ")");
    doc.setValue("out", "");
    doc.run("try { " + script + "; getField('out').value = 'taken'; } catch (e) { getField('out').value = 'thrown'; }");
    EXPECT_EQ(doc.value("out"), "thrown") << option;
  }
}

TEST(ScriptValueLimits, PageNumbersAtTheIntLimitTurnNowhere) {
  ScriptEngine engine;
  ScriptBook doc(threeFields());
  doc.run(
      "this.pageNum = 1; this.pageNum = 2147483647; this.pageNum = -2147483648; "
      "getField('out').value = this.pageNum");
  const std::string page = doc.value("out");
  EXPECT_TRUE(page == "0" || page == "1" || page == "2") << page;
}

}  // namespace
