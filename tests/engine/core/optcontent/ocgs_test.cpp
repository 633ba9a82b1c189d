/*
 * Checks optional content: which groups a file declares, whether they are ON or OFF, and whether
 * content tied to them is visible. Layers writes a small PDF with numbered groups and reads it
 * into an OCGs object, which the tests then switch and query. A membership record follows the
 * group states, so one record can be asked again after each switch. Objects are written before
 * read(), and ErrorRecorder is in place before the call whose messages a test expects. Several
 * inputs are malformed, refer to themselves or branch heavily, and reading them has to end.
 */
#include "engine/core/optcontent/ocgs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/builder_table.h"
#include "support/error_recorder.h"
#include "support/pdf_builder.h"

namespace {

std::string ref(int num) { return std::to_string(num) + " 0 R"; }

// A file with groups G0, G1, ... as objects 1, 2, ..., and the OCProperties dictionary after them. In the text
// of the dictionary and of further objects, "@N" stands for a reference to group N and "@L" for the list of all.
class Layers {
 public:
  // Creates the groups before anything else, so their object numbers are known when expand() fills
  // in the placeholders. Each string adds entries to the dictionary of one group, and an empty
  // string leaves just type and name.
  explicit Layers(std::vector<std::string> groupEntries) {
    for (std::size_t i = 0; i < groupEntries.size(); ++i) {
      groups_.push_back(pdf_.object("<< /Type /OCG /Name (G" + std::to_string(i) + ") " + groupEntries[i] + " >>"));
    }
  }
  // For tests that need plain groups: lists them all in OCGs and puts config into the default
  // configuration.
  Layers(int count, const std::string& config) : Layers(std::vector<std::string>(count)) {
    properties("<< /OCGs [@L] /D << " + config + " >> >>");
  }

  // Writes a new object and makes it the one read() uses, so a test can replace the dictionary
  // written by the constructor.
  void properties(const std::string& text) { properties_ = object(text); }
  int object(const std::string& text) { return pdf_.object(expand(text)); }
  // Fills a number obtained from reserve(), which lets the text of an object refer to the object
  // itself.
  void object(int num, const std::string& text) { pdf_.object(num, expand(text)); }
  int reserve() { return pdf_.reserve(); }
  int group(int i) const { return groups_[i]; }

  // The document's optional content, read through a table of what was written.
  OCGs& read() {
    // The table comes first because OCGs is built with a pointer to it.
    table_ = std::make_unique<BuilderTable>(pdf_);
    ocgs_ = std::make_unique<OCGs>(table_->fetch(properties_), table_.get());
    return *ocgs_;
  }
  // Call read() first: until then the table passed to the parser is null.
  Object value(const std::string& text) { return parseValue(expand(text), table_.get()); }
  RefResolver* table() const { return table_.get(); }

 private:
  // Replaces the first placeholder until none is left. The inserted text holds no "@", so the loop
  // ends. With three groups, "[@L]" becomes "[1 0 R 2 0 R 3 0 R ]" and "@1" becomes "2 0 R". An
  // index is a single digit and must name an existing group.
  std::string expand(std::string text) const {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) {
      std::string all;
      if (text[at + 1] == 'L') {
        for (int g : groups_) all += ref(g) + " ";
      } else {
        all = ref(groups_[text[at + 1] - '0']);
      }
      text.replace(at, 2, all);
    }
    return text;
  }

  PdfBuilder pdf_;
  std::vector<int> groups_;
  int properties_ = 0;
  // Declared before ocgs_, so it is destroyed after it and the pointer held there does not dangle
  // during destruction.
  std::unique_ptr<BuilderTable> table_;
  std::unique_ptr<OCGs> ocgs_;
};

std::vector<bool> statesOf(const OCGs& ocgs) {
  std::vector<bool> states;
  for (const auto& group : ocgs.getGroups()) states.push_back(group->getState());
  return states;
}

// The vector may be shorter than the group list, whose remaining groups keep their states, but not
// longer.
void setStates(OCGs& ocgs, const std::vector<bool>& states) {
  for (std::size_t i = 0; i < states.size(); ++i) ocgs.getGroups()[i]->setState(states[i]);
}

TEST(OCGs, ReadsGroupsAndTheDefaultStates) {
  struct Case {
    std::string config;
    std::vector<bool> states;
  };
  // In the fifth row all groups start OFF, ON switches G0 and G1, and OFF then takes G1 back,
  // leaving G0 alone. Unchanged starts with the groups ON, like a configuration without BaseState.
  const Case cases[] = {
      {"", {true, true, true}},
      {"/OFF [@1]", {true, false, true}},
      // BaseState first, then ON, then OFF.
      {"/BaseState /OFF", {false, false, false}},
      {"/BaseState /OFF /ON [@0 @2]", {true, false, true}},
      {"/BaseState /OFF /ON [@0 @1] /OFF [@1]", {true, false, false}},
      {"/BaseState /Unchanged /OFF [@2]", {true, true, false}},
  };
  for (const Case& c : cases) {
    Layers layers(3, c.config);
    OCGs& ocgs = layers.read();
    EXPECT_EQ(statesOf(ocgs), c.states) << c.config;
    ASSERT_EQ(ocgs.getNumGroups(), 3);
    EXPECT_EQ(ocgs.getGroups()[1]->getName(), "G1");
    EXPECT_EQ(ocgs.findOCG(Ref{layers.group(2), 0}), ocgs.getGroups()[2].get());
    // The same number with another generation is a different object.
    EXPECT_EQ(ocgs.findOCG(Ref{layers.group(2), 1}), nullptr);

    // Switching layers and resetting gives the same states again.
    setStates(ocgs, {false, true, false});
    ocgs.resetToDefault();
    EXPECT_EQ(statesOf(ocgs), c.states) << c.config;
  }
}

// An object of the editable model, as an edited configuration holds it.
class EditedObject : public EditableValue {
 public:
  // Takes the reference as given, so a test can choose the generation -1 that marks no particular
  // one.
  EditedObject(Ref ref, Object value) : ref_(ref), value_(std::move(value)) {}
  Object currentValue() const override { return value_; }
  Ref getRef() const override { return ref_; }

 private:
  Ref ref_;
  Object value_;
};

TEST(OCGs, EditedObjectsNameGroupsByTheirNumber) {
  Layers layers(1, "");
  // Called for its table, which value() and table() below need; the groups it returns are not
  // used.
  layers.read();
  EditedObject edited(Ref{50, -1}, layers.value("<< /Type /OCG /Name (Edited) >>"));
  Object properties = layers.value("<< /OCGs [@0] /D << /OFF [] >> >>");
  // The lookup returns an object that shares the stored array, so adding to it changes properties.
  properties.dictLookup("OCGs").arrayAdd(Object::editObj(&edited));
  properties.dictLookup("D").dictLookup("OFF").arrayAdd(Object::editObj(&edited));

  OCGs ocgs(properties, layers.table());
  ASSERT_EQ(ocgs.getNumGroups(), 2);
  // The group keeps the reference of the edited object, generation included, and the OFF entry
  // finds it by that.
  EXPECT_EQ(ocgs.getGroups()[1]->getRef(), (Ref{50, -1}));
  EXPECT_EQ(statesOf(ocgs), (std::vector<bool>{true, false}));
  ocgs.setAllOn();
  // The default states were kept when the configuration was read, so the edited group goes OFF
  // again.
  ocgs.resetToDefault();
  EXPECT_EQ(statesOf(ocgs), (std::vector<bool>{true, false}));
  auto record = ocgs.getMembership(Object::editObj(&edited));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getGroups(), std::vector<OptionalContentGroup*>{ocgs.getGroups()[1].get()});
}

TEST(OCGs, ReportsBadConfigurations) {
  struct Case {
    std::string properties;
    std::vector<std::string> messages;
    int groups;
  };
  const std::string offMessage = "Invalid OCG reference in OFF array in default viewing OCCD";
  // The third row has two bad entries in OFF, a missing object and a number, and each gives its
  // own message. In the fourth, neither the direct dictionary nor the missing object becomes a
  // group. In the fifth, the dictionary without Event is reported, while the number 5 is passed
  // over silently.
  const Case cases[] = {
      {"<< /OCGs [@0] >>", {"Missing or invalid default viewing OCCD"}, 1},
      {"<< /OCGs [@0] /D 7 >>", {"Missing or invalid default viewing OCCD"}, 1},
      {"<< /OCGs [@0] /D << /OFF [99 0 R 5] >> >>", {offMessage, offMessage}, 1},
      {"<< /OCGs [@0 << /Type /OCG /Name (direct) >> 99 0 R] /D << >> >>", {"Missing or invalid Name in OCG"}, 1},
      {"<< /OCGs [@0] /D << /AS [<< /Category [/View] /OCGs [@0] >> 5] >> >>",
       {"Missing or invalid Event in OC Usage Application Dictionary"},
       1},
  };
  for (const Case& c : cases) {
    Layers layers(1, "");
    layers.properties(c.properties);
    // A recorder of its own for each case, set up before read() because the messages arise while
    // reading.
    ErrorRecorder errors;
    OCGs& ocgs = layers.read();
    EXPECT_EQ(errors.messages(), c.messages) << c.properties;
    for (const auto& report : errors.reports()) {
      EXPECT_EQ(report.category, errSyntaxError);
      EXPECT_EQ(report.position, -1);
    }
    EXPECT_EQ(ocgs.getNumGroups(), c.groups) << c.properties;
    // A bad entry does not disturb the good ones: the remaining group is still ON.
    EXPECT_EQ(statesOf(ocgs), std::vector<bool>(c.groups, true)) << c.properties;
    EXPECT_TRUE(ocgs.getUsageApps().empty());
  }
}

TEST(OCGs, WithoutPropertiesThereAreNoGroups) {
  OCGs ocgs(Object::null(), nullptr);
  EXPECT_EQ(ocgs.getNumGroups(), 0);
  EXPECT_EQ(ocgs.getStateBits(), "");
  EXPECT_TRUE(ocgs.getOrder().children.empty());
  EXPECT_EQ(ocgs.getMembership(Object::ref(1, 0)), nullptr);
  // Resetting with no groups and no table has to be harmless too.
  ocgs.resetToDefault();
}

TEST(OCGs, SavesAndRestoresStatesAsBits) {
  Layers three(3, "/OFF [@1]");
  OCGs& ocgs = three.read();
  // The first group is the highest bit: ON OFF ON gives 101, padded with zeros to 10100000, which
  // is a0.
  EXPECT_EQ(ocgs.getStateBits(), "\xa0");

  Layers nine(9, "");
  OCGs& many = nine.read();
  // The ninth group opens a second byte, again at its highest bit.
  EXPECT_EQ(many.getStateBits(), "\xff\x80");
  // The length is explicit because the second byte is zero. 5a is 01011010, one bit for each of
  // the first eight groups, and the zero byte turns the ninth OFF.
  many.setStateBits(GString(std::string_view("\x5a\x00", 2)));
  EXPECT_EQ(statesOf(many), (std::vector<bool>{false, true, false, true, true, false, true, false, false}));
  // Bits that are missing leave their groups alone.
  many.setStateBits("\xff");
  EXPECT_EQ(statesOf(many), (std::vector<bool>{true, true, true, true, true, true, true, true, false}));
}

TEST(OCGs, UsageApplicationsSwitchGroupsForTheirEvent) {
  Layers layers({"/Usage << /View << /ViewState /OFF >> /Print << /PrintState /ON >> >>",
                 "/Usage << /View << /ViewState /ON >> >>", "", "/Usage << /Export << /ExportState /OFF >> >>"});
  // Five applications: one for View, one for Print and three for Export, which differ in category
  // and groups.
  layers.properties(
      "<< /OCGs [@L] /D << /OFF [@1 @2] /AS [<< /Event /View /Category [/View] /OCGs [@L] >>"
      " << /Event /Print /Category [/Zoom /Print] /OCGs [@0 @1 @2] >>"
      " << /Event /Export /Category [/Zoom] /OCGs [@L] >> << /Event /Export /Category [/Unknown] /OCGs [@2] >>"
      " << /Event /Export /Category [/Export] /OCGs [@3] >>] >> >>");
  OCGs& ocgs = layers.read();
  ASSERT_EQ(ocgs.getUsageApps().size(), 5u);
  // Reading the applications does not apply them; these states come from OFF alone.
  EXPECT_EQ(statesOf(ocgs), (std::vector<bool>{true, false, false, true}));

  // A group with no state in the categories keeps the one it has (G2 stays OFF, G3 ON).
  ocgs.setUsageState("View");
  // View turns G0 OFF and G1 ON, as their ViewState entries say.
  EXPECT_EQ(statesOf(ocgs), (std::vector<bool>{false, true, false, true}));
  ocgs.setUsageState("Print");
  // Print works on the states View left behind: G0 has a PrintState and goes ON, while G1 has none
  // and stays ON from before.
  EXPECT_EQ(statesOf(ocgs), (std::vector<bool>{true, true, false, true}));
  // Zoom alone decides nothing; an unknown category turns its groups OFF.
  setStates(ocgs, {true, true, true, true});
  ocgs.setUsageState("Export");
  // G2 goes OFF through the unknown category, G3 through its own ExportState.
  EXPECT_EQ(statesOf(ocgs), (std::vector<bool>{true, true, false, false}));
  setStates(ocgs, {true, true, true, true});
  // No application names this event, so nothing changes.
  ocgs.setUsageState("Nothing");
  EXPECT_EQ(statesOf(ocgs), (std::vector<bool>{true, true, true, true}));
}

TEST(OCGs, MembershipDictionariesDecideVisibility) {
  struct Case {
    std::string ocmd;
    // Visibility for G0, G1 in the states OFF OFF, OFF ON, ON OFF, ON ON.
    std::vector<bool> visible;
  };
  // A missing policy or an unknown one such as Odd acts like AnyOn, and the missing object 99 is
  // left out, so that row follows G0. With no groups the content is visible. An expression takes
  // precedence over OCGs: the And row is visible for G0 ON and G1 OFF, although its group list
  // alone would hide it there.
  const Case cases[] = {
      {"<< /Type /OCMD /OCGs [@0 @1] >>", {false, true, true, true}},
      {"<< /Type /OCMD /OCGs [@0 @1] /P /AnyOn >>", {false, true, true, true}},
      {"<< /Type /OCMD /OCGs [@0 @1] /P /AllOn >>", {false, false, false, true}},
      {"<< /Type /OCMD /OCGs [@0 @1] /P /AnyOff >>", {true, true, true, false}},
      {"<< /Type /OCMD /OCGs [@0 @1] /P /AllOff >>", {true, false, false, false}},
      {"<< /Type /OCMD /OCGs [@0 99 0 R] /P /Odd >>", {false, false, true, true}},
      {"<< /Type /OCMD /OCGs @1 /P /AllOff >>", {true, false, true, false}},
      {"<< /Type /OCMD /OCGs [] >>", {true, true, true, true}},
      {"<< /Type /OCMD /VE [/And @0 [/Not @1]] /OCGs [@1] >>", {false, false, true, false}},
      {"<< /Type /OCMD /VE [/Or [/Not @0] @1] >>", {true, true, false, true}},
      // An expression that parses to nothing leaves the decision to the groups.
      {"<< /Type /OCMD /VE [/And] /OCGs [@1] >>", {false, true, false, true}},
  };
  for (const Case& c : cases) {
    Layers layers(2, "");
    // Written before read(), so that the table can resolve it.
    const int ocmd = layers.object(c.ocmd);
    OCGs& ocgs = layers.read();
    ErrorRecorder errors;
    auto record = ocgs.getMembership(Object::ref(ocmd, 0));
    ASSERT_NE(record, nullptr) << c.ocmd;
    EXPECT_EQ(record->getKey(), (Ref{ocmd, 0}));
    // Bit 1 is G0 and bit 0 is G1, matching the column order: states 2 means ON OFF and is
    // compared with visible[2]. The same record is asked four times, so it has to look at the
    // current states.
    for (int states = 0; states < 4; ++states) {
      setStates(ocgs, {(states & 2) != 0, (states & 1) != 0});
      EXPECT_EQ(record->isVisible(), c.visible[states]) << c.ocmd << " states " << states;
    }
  }
}

TEST(OCGs, KeepsRecordsAndTakesInGroupsFoundLater) {
  Layers layers(1, "");
  // A group that the OCGs array does not list.
  const int later = layers.object("<< /Type /OCG /Name (Later) >>");
  const int ocmd = layers.object("<< /Type /OCMD /OCGs [@0] >>");
  const int ve = layers.object("[/Not @0]");
  const int indirect = layers.object("<< /Type /OCMD /VE " + ref(ve) + " >>");
  OCGs& ocgs = layers.read();

  auto group = ocgs.getMembership(Object::ref(layers.group(0), 0));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->getGroups().size(), 1u);
  // The second request returns the same record, not an equal one.
  EXPECT_EQ(ocgs.getMembership(Object::ref(layers.group(0), 0)), group);
  EXPECT_EQ(ocgs.getMembership(Object::ref(ocmd, 0)), ocgs.getMembership(Object::ref(ocmd, 0)));

  // Asking for the unlisted group appends it to the groups, where findOCG and the state bits then
  // include it.
  auto found = ocgs.getMembership(Object::ref(later, 0));
  ASSERT_NE(found, nullptr);
  ASSERT_EQ(ocgs.getNumGroups(), 2);
  EXPECT_EQ(ocgs.getGroups()[1]->getName(), "Later");
  EXPECT_EQ(ocgs.findOCG(Ref{later, 0}), ocgs.getGroups()[1].get());
  // Two groups, both ON: the group found later starts ON.
  EXPECT_EQ(ocgs.getStateBits(), "\xc0");

  auto expr = ocgs.getMembership(Object::ref(indirect, 0));
  ASSERT_NE(expr, nullptr);
  ASSERT_NE(expr->getExpr(), nullptr);
  // The expression sits behind a reference and is resolved; G0 is ON, so Not @0 hides the content.
  EXPECT_FALSE(expr->isVisible());

  // A direct membership dictionary is parsed each time and not kept.
  Object direct = layers.value("<< /Type /OCMD /OCGs [@0] /P /AllOff >>");
  auto first = ocgs.getMembership(direct), second = ocgs.getMembership(direct);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  // A direct dictionary has no reference that could serve as a key.
  EXPECT_EQ(first->getKey(), Ref::none());

  // Neither a dictionary of another type nor a missing object gives a record.
  EXPECT_EQ(ocgs.getMembership(layers.value("<< /Type /Annot >>")), nullptr);
  EXPECT_EQ(ocgs.getMembership(Object::ref(99, 0)), nullptr);
}

TEST(OCGs, VisibilityExpressionsThatLoopOrNestTooDeeplyEnd) {
  constexpr std::string_view kLoop = "Loop detected in optional content visibility expression";
  Layers layers(1, "");
  // 52 levels of [/Not [/Not ... @0]].
  std::string nested = "@0";
  // Wraps the text from the inside out, one Not per round. No array repeats here, so it is the
  // depth alone that has to trigger the message.
  for (int i = 0; i < 52; ++i) nested = "[/Not " + nested + "]";
  const int deep = layers.object("<< /Type /OCMD /VE " + nested + " >>");
  // An array that holds itself, twice.
  const int self = layers.reserve();
  // The number was reserved first, so the array can name itself.
  layers.object(self, "[/Or @0 " + ref(self) + " " + ref(self) + "]");
  const int looping = layers.object("<< /Type /OCMD /VE " + ref(self) + " >>");
  // Forty levels of arrays that hold the next one twice: no loop, but 2^40 paths.
  int next = layers.object("[/Or @0]");
  // Each round points twice at the array made before it, so the file grows by one object while the
  // paths double.
  for (int i = 0; i < 40; ++i) next = layers.object("[/And " + ref(next) + " " + ref(next) + "]");
  const int shared = layers.object("<< /Type /OCMD /VE " + ref(next) + " >>");
  OCGs& ocgs = layers.read();

  {
    // Each block has its own recorder, so messages from one record do not count for the next.
    ErrorRecorder errors;
    auto record = ocgs.getMembership(Object::ref(deep, 0));
    EXPECT_EQ(errors.messages(), std::vector<std::string>{std::string(kLoop)});
    ASSERT_NE(record, nullptr);
  }
  {
    ErrorRecorder errors;
    auto record = ocgs.getMembership(Object::ref(looping, 0));
    // One message for each of the two references back to the array.
    EXPECT_EQ(errors.messages(), (std::vector<std::string>{std::string(kLoop), std::string(kLoop)}));
    ASSERT_NE(record, nullptr);
    ocgs.getGroups()[0]->setState(false);
    // The looping operands are dropped and the rest of the Or remains, so visibility follows G0.
    EXPECT_FALSE(record->isVisible());
    ocgs.getGroups()[0]->setState(true);
    EXPECT_TRUE(record->isVisible());
  }
  {
    ErrorRecorder errors;
    EXPECT_NE(ocgs.getMembership(Object::ref(shared, 0)), nullptr);
    // One message, and a record all the same: the parser gives up early instead of walking the
    // paths, which would not finish in practice.
    EXPECT_EQ(errors.messages(), std::vector<std::string>{std::string(kLoop)});
  }
}

TEST(OCGs, ReadsTheOrderTree) {
  Layers layers(4, "");
  const int self = layers.reserve();
  layers.object(self, "[@3 " + ref(self) + "]");
  // Replaces the empty configuration from the constructor. A list that follows a group holds its
  // sub-items, a list that begins with a string becomes a heading, and the empty list adds
  // nothing, which leaves two children at the root.
  layers.properties("<< /OCGs [@L] /D << /Order [@0 [@1 @2] " + ref(self) + " [(Heading) @3] []] >> >>");
  ErrorRecorder errors;
  OCGs& ocgs = layers.read();
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Loop detected in optional content order"});

  const OCOrderNode& root = ocgs.getOrder();
  EXPECT_FALSE(root.label);
  ASSERT_EQ(root.children.size(), 2u);
  const OCOrderNode& first = *root.children[0];
  EXPECT_EQ(first.group, ocgs.getGroups()[0].get());
  EXPECT_EQ(first.label, GString("G0"));
  ASSERT_EQ(first.children.size(), 3u);  // [@1 @2] and the self-holding list's @3 are its sub-items
  EXPECT_EQ(first.children[0]->group, ocgs.getGroups()[1].get());
  EXPECT_EQ(first.children[1]->group, ocgs.getGroups()[2].get());
  EXPECT_EQ(first.children[2]->group, ocgs.getGroups()[3].get());
  const OCOrderNode& heading = *root.children[1];
  EXPECT_EQ(heading.label, GString("Heading"));
  // A heading is text only and switches no group.
  EXPECT_EQ(heading.group, nullptr);
  ASSERT_EQ(heading.children.size(), 1u);
  EXPECT_EQ(heading.children[0]->group, ocgs.getGroups()[3].get());
}

}  // namespace
