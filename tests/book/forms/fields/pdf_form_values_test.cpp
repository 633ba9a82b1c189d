#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../../engine/graphics/font/engine_settings.h"
#include "book/annots/list/document_lock.h"
#include "book/forms/fields/form_fields.h"
#include "engine/annot/annotation/annot.h"
#include "engine/core/object/array.h"
#include "form_fixture.h"

namespace {

bool runs(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string output(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    for (int c; (c = std::fgetc(pipe)) != EOF;) text.push_back(static_cast<char>(c));
    ::pclose(pipe);
  }
  return text;
}

std::string tempPath(const std::string& name) { return (std::filesystem::temp_directory_path() / name).string(); }

// A widget of a radio group or check box at x with the on-state name.
ListBook::Obj stateWidget(int num, int parent, int x, const std::string& on) {
  return {num, "<< /Type /Annot /Subtype /Widget /Parent " + std::to_string(parent) + " 0 R /Rect [" +
                   std::to_string(x) + " 10 " + std::to_string(x + 20) + " 30] /AS /Off /AP << /N << /" + on +
                   " 90 0 R /Off 91 0 R >> >> >>"};
}

// choice: a radio group whose widgets are p, q, r; pair: two radio widgets that share the state s; agree: a check
// box whose widget is the field.
FormBook buttons() {
  std::vector<ListBook::Obj> objects = {
      {20, "<< /T (choice) /FT /Btn /Ff 32768 /Kids [21 0 R 22 0 R 23 0 R] >>"},
      stateWidget(21, 20, 10, "p"),
      stateWidget(22, 20, 40, "q"),
      stateWidget(23, 20, 70, "r"),
      {24, "<< /T (pair) /FT /Btn /Ff 32768 /Kids [25 0 R 26 0 R] >>"},
      stateWidget(25, 24, 100, "s"),
      stateWidget(26, 24, 130, "s"),
      {28,
       "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /Rect [160 10 180 30] /AS /Off /AP << /N << /Yes "
       "90 0 R /Off 91 0 R >> >> >>"},
      // Check boxes with export values in Opt: one whose state is the option's index, one whose state is a name.
      {27,
       "<< /Type /Annot /Subtype /Widget /FT /Btn /T (indexed) /Opt [(Agreed)] /Rect [190 10 210 30] /AS /Off "
       "/AP << /N << /0 90 0 R /Off 91 0 R >> >> >>"},
      {29,
       "<< /Type /Annot /Subtype /Widget /FT /Btn /T (named) /Opt [(Agreed)] /Rect [220 10 240 30] /AS /Off "
       "/AP << /N << /Yes 90 0 R /Off 91 0 R >> >> >>"},
  };
  for (const ListBook::Obj& look : checkLooks(90, 91)) objects.push_back(look);
  return FormBook(objects, {21, 22, 23, 25, 26, 28, 27, 29}, "20 0 R 24 0 R 28 0 R 27 0 R 29 0 R");
}

}  // namespace

TEST(FormFieldValues, ButtonsShowTheStateTheirValueNames) {
  FormBook book = buttons();
  CPDFFormFields& form = book.form;
  const int choice = book.find("choice"), pair = book.find("pair"), agree = book.find("agree");
  const auto states = [&](std::initializer_list<int> widgets) {
    std::string seen;
    for (int num : widgets) seen += book.nameOf(num, "AS") + " ";
    return seen;
  };

  EXPECT_EQ(form.CheckBox(choice, 1, true), 1);
  EXPECT_EQ(book.nameOf(20, "V"), "q");
  EXPECT_EQ(states({21, 22, 23}), "Off q Off ");
  EXPECT_TRUE(form.IsBoxChecked(choice, 1));
  EXPECT_EQ(form.GetValue(choice)->str(), "q");
  // A radio button does not go off by itself.
  EXPECT_EQ(form.CheckBox(choice, 1, false), 1);
  EXPECT_EQ(states({21, 22, 23}), "Off q Off ");
  EXPECT_EQ(book.nameOf(20, "V"), "q");
  // An export name that no widget has turns them all off and leaves no value.
  const QString none = QStringLiteral("zzz");
  EXPECT_EQ(form.SetValue(choice, &none), 1);
  EXPECT_EQ(states({21, 22, 23}), "Off Off Off ");
  EXPECT_TRUE(book.value(20, "V").isNull());
  EXPECT_FALSE(form.GetValue(choice));

  // Widgets that share an on-state come on together.
  EXPECT_EQ(form.CheckBox(pair, 0, true), 1);
  EXPECT_EQ(states({25, 26}), "s s ");

  EXPECT_EQ(form.CheckBox(agree, 0, true), 1);
  EXPECT_EQ(book.nameOf(28, "V"), "Yes");
  EXPECT_EQ(form.CheckBox(agree, 0, false), 1);
  EXPECT_EQ(book.nameOf(28, "V"), "Off");
  EXPECT_EQ(states({28}), "Off ");
  EXPECT_FALSE(form.GetValue(agree));  // a box that is off reads as no value

  // The value that a box with export values reads is the value that turns it on.
  const QString agreed = QStringLiteral("Agreed"), yes = QStringLiteral("Yes");
  EXPECT_EQ(form.SetValue(book.find("indexed"), &agreed), 1);
  EXPECT_EQ(book.nameOf(27, "V"), "0");
  EXPECT_EQ(states({27}), "0 ");
  EXPECT_EQ(form.GetValue(book.find("indexed"))->str(), "Agreed");
  EXPECT_EQ(form.SetValue(book.find("named"), &yes), 1);
  EXPECT_EQ(book.nameOf(29, "V"), "Yes");
  EXPECT_EQ(states({29}), "Yes ");
  EXPECT_EQ(form.GetValue(book.find("named"))->str(), "Yes");

  const std::string path = tempPath("form_buttons.pdf");
  ASSERT_TRUE(book.saveIncremental(path));
  if (runs("qpdf --version")) {
    EXPECT_TRUE(runs("qpdf --check " + path));
    EXPECT_NE(output("qpdf --show-object=24 " + path).find("/V /s"), std::string::npos);
    EXPECT_NE(output("qpdf --show-object=26 " + path).find("/AS /s"), std::string::npos);
    EXPECT_EQ(output("qpdf --show-object=20 " + path).find("/V"), std::string::npos);
    EXPECT_NE(output("qpdf --show-object=28 " + path).find("/V /Off"), std::string::npos);
  }
  std::filesystem::remove(path);
}

TEST(FormFieldValues, ChoiceListsKeepSelectionAndOptionsInStep) {
  FormBook book({{30,
                  "<< /Type /Annot /Subtype /Widget /FT /Ch /T (fruit) /Rect [10 10 90 60] /Opt [(a) [(b) (Bee)]] "
                  "/V (b) >>"},
                 {31, "<< /Type /Annot /Subtype /Widget /FT /Ch /T (letters) /Rect [10 70 90 120] /Opt [(x) (y)] >>"},
                 {32,
                  "<< /Type /Annot /Subtype /Widget /FT /Ch /T (wide) /Rect [10 130 90 180] /Opt [(x) (y)] "
                  "/V <FEFF0079> >>"}},
                {30, 31, 32}, "30 0 R 31 0 R 32 0 R", nullptr, "/CO [31 0 R 30 0 R 31 0 R]");
  CPDFFormFields& form = book.form;
  const int fruit = book.find("fruit"), letters = book.find("letters");
  ASSERT_EQ(form.GetOptionCount(fruit), 2);
  EXPECT_EQ(form.GetOptionExportValue(fruit, 0)->str(), "a");
  EXPECT_EQ(form.GetOptionText(fruit, 0)->str(), "a");
  EXPECT_EQ(form.GetOptionExportValue(fruit, 1)->str(), "b");
  EXPECT_EQ(form.GetOptionText(fruit, 1)->str(), "Bee");
  // Without I, the option that V names is the one selected.
  EXPECT_EQ(form.GetSelectedIndex(fruit), 1);
  // V names the option in other bytes than Opt holds it: the same text still selects it.
  EXPECT_EQ(form.GetSelectedIndex(book.find("wide")), 1);

  // Out of order, doubled and missing indices: I and V come from one sorted list.
  const std::vector<int> chosen = {1, 0, 1, 7};
  EXPECT_EQ(form.SetSelectedIndices(fruit, chosen, 0), 1);
  const Object selected = book.value(30, "I");
  ASSERT_EQ(selected.arrayGetLength(), 2);
  EXPECT_EQ(selected.arrayGet(0).getInt(), 0);
  EXPECT_EQ(selected.arrayGet(1).getInt(), 1);
  const Object values = book.fetch(30).dictLookup("V");
  ASSERT_EQ(values.arrayGetLength(), 2);
  EXPECT_EQ(values.arrayGet(0).getString().str(), "a");
  EXPECT_EQ(values.arrayGet(1).getString().str(), "b");
  EXPECT_EQ(form.GetTopIndex(fruit), 0);
  std::array<int, 4> out{-1, -1, -1, -1};
  EXPECT_EQ(form.GetSelectedIndices(fruit, out), 2);

  // A value that is no option's export value is kept without a selection; the same value again changes nothing.
  const QString other = QStringLiteral("kiwi");
  EXPECT_EQ(form.SetValue(fruit, &other), 1);
  EXPECT_EQ(book.textOf(30, "V"), "kiwi");
  EXPECT_TRUE(book.value(30, "I").isNull());
  const QString b = QStringLiteral("b");
  EXPECT_EQ(form.SetValue(fruit, &b), 1);
  EXPECT_EQ(form.GetSelectedIndex(fruit), 1);

  // A plain list gains pairs whose old entries show their own text.
  const QString cee = QStringLiteral("Cee"), c = QStringLiteral("c");
  form.InsertOption(letters, cee, &c, -1);
  const Object opt = book.fetch(31).dictLookup("Opt");
  ASSERT_EQ(opt.arrayGetLength(), 3);
  const char* expected[3][2] = {{"x", "x"}, {"y", "y"}, {"c", "Cee"}};
  for (int k = 0; k < 3; ++k) {
    const Object pair = opt.arrayGet(k);
    ASSERT_EQ(pair.arrayGetLength(), 2) << k;
    EXPECT_EQ(pair.arrayGet(0).getString().str(), expected[k][0]);
    EXPECT_EQ(pair.arrayGet(1).getString().str(), expected[k][1]);
  }
  EXPECT_EQ(form.GetOptionText(letters, 2)->str(), "Cee");
  form.DeleteOption(letters, -1);
  EXPECT_EQ(book.fetch(31).dictLookup("Opt").arrayGetLength(), 0);
  EXPECT_EQ(form.GetOptionCount(letters), 0);

  std::array<int, 1> order{};
  EXPECT_EQ(form.GetCalculationOrder(order), 3);
  EXPECT_EQ(order[0], 31);
}

TEST(FormFieldValues, HidingAndShowingAWidgetKeepsItsOtherFlags) {
  FormBook book({{40, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /F 36 /Rect [10 10 90 30] >>"}}, {40},
                "40 0 R");
  CPDFFormFields& form = book.form;
  EXPECT_TRUE(form.IsHidden(0));
  EXPECT_EQ(form.SetHidden(0, false), 1);  // NoView goes as well as Hidden
  EXPECT_EQ(book.fetch(40).dictLookup("F").getInt(), 4);
  EXPECT_FALSE(form.IsHidden(0));
  EXPECT_EQ(form.SetHidden(0, false), 0);
  EXPECT_EQ(form.SetHidden(0, true), 1);
  EXPECT_EQ(book.fetch(40).dictLookup("F").getInt(), 6);
}
