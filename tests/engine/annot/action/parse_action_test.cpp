/*
 * Feeds action dictionaries written as text to LinkAction::parseAction and checks the class and
 * contents of what comes back. An action that lacks a required part comes back as null, sometimes
 * with a report and sometimes silently, while an unknown type is kept under its name. The parse
 * helper passes null as the action's own object, so the tests that depend on object numbers call
 * parseAction directly. The last test goes through parseOutlineItemAction, which picks between an
 * outline item's destination and its action.
 */
#include <gtest/gtest.h>

#include <string>

#include "../annot_objects.h"
#include "engine/annot/action/link_actions.h"
#include "engine/annot/action/outline_item_action.h"
#include "engine/annot/media/link_media.h"
#include "engine/core/base/error.h"
#include "support/error_recorder.h"

namespace {

// The null second argument stands for an action written in place, which has no object number of
// its own. References in the text resolve through objects, so whatever they point to has to be
// written there first if the parser is to follow them.
std::unique_ptr<LinkAction> parse(AnnotObjects& objects, std::string_view text) {
  return LinkAction::parseAction(objects.parse(text), Object::null());
}

// Gives null both when there is no action and when it is of another class, so one ASSERT_TRUE
// covers both failures. The pointer is borrowed and lives only as long as the unique_ptr.
template <typename T>
const T* as(const std::unique_ptr<LinkAction>& action) {
  return dynamic_cast<const T*>(action.get());
}

TEST(ParseAction, GoToTakesArraysNamesAndStrings) {
  AnnotObjects objects;
  auto dest = parse(objects, "<< /S /GoTo /D [5 /XYZ 10 20 0] >>");
  ASSERT_TRUE(as<LinkGoTo>(dest));
  EXPECT_EQ(as<LinkGoTo>(dest)->getDest()->getPageNum(), 6);
  EXPECT_EQ(dest->getKind(), LinkActionKind::GoTo);

  // A name and a string are both kept as a named destination, still to be looked up, so getDest()
  // is null for them.
  auto byName = parse(objects, "<< /S /GoTo /D /chapter1 >>");
  ASSERT_TRUE(as<LinkGoTo>(byName));
  EXPECT_EQ(*as<LinkGoTo>(byName)->getNamedDest(), "chapter1");
  EXPECT_EQ(as<LinkGoTo>(byName)->getDest(), nullptr);

  auto byString = parse(objects, "<< /S /GoTo /D (intro) >>");
  EXPECT_EQ(*as<LinkGoTo>(byString)->getNamedDest(), "intro");
}

// Rows with a message must be dropped with that text as the last report. Rows with null must be
// dropped without any report at all.
TEST(ParseAction, ActionsWithoutWhatTheyNeedAreDropped) {
  AnnotObjects objects;
  struct Case {
    const char* action;
    const char* message;  // the last report, or null for none
  };
  // Several rows turn on the type of a value, not on its absence: /URI takes a string and not a
  // name, while /N of a Named action takes a name and not a string. Others have the right type but
  // nothing to act on, such as an empty /T or a /State that names no layer.
  const Case cases[] = {
      {"<< /S /GoTo /D [5 /XYZ (a)] >>", "Bad annotation destination position"},
      {"<< /S /GoTo /D 7 >>", "Illegal annotation destination"},
      {"<< /D [0 /Fit] >>", "Bad annotation action"},
      {"[/S /GoTo]", "Bad annotation action"},
      {"<< /S /URI /URI /x >>", "Illegal URI-type link"},
      {"<< /S /Launch /Win 3 >>", "Bad launch-type link action"},
      {"<< /S /GoToR /F 5 /D [0 /Fit] >>", "Illegal file spec in link"},
      {"<< /S /GoToR /F (other.pdf) >>", "Illegal annotation destination"},
      {"<< /S /Named /N (NextPage) >>", nullptr},
      {"<< /S /Hide /T [] >>", nullptr},
      {"<< /S /SetOCGState /State [/ON] >>", nullptr},
      {"<< /S /Thread /F (other.pdf) >>", nullptr},
      {"<< /S /RichMediaExecute /CMD << /C (play) >> >>", nullptr},
      {"<< /S /JavaScript /JS 5 >>", nullptr},
      {"<< /S /SubmitForm /F << /FS /URL >> >>", nullptr},
      {"<< /S /Movie /T (clip) >>", nullptr},
  };
  for (const Case& c : cases) {
    // Recording starts anew for each row, otherwise the check for silence would see reports of
    // earlier rows.
    ErrorRecorder errors;
    EXPECT_EQ(parse(objects, c.action), nullptr) << c.action;
    if (c.message) {
      ASSERT_FALSE(errors.empty()) << c.action;
      // Only the last report is compared, so a row may also give rise to earlier ones.
      EXPECT_EQ(errors.messages().back(), c.message) << c.action;
      EXPECT_EQ(errors.reports().back().category, errSyntaxWarning) << c.action;
    } else {
      EXPECT_TRUE(errors.empty()) << c.action;
    }
  }
}

// An unknown type still gives a valid action, so callers can tell "not supported" from
// "malformed", which gives null.
TEST(ParseAction, UnknownTypesAreKeptByName) {
  AnnotObjects objects;
  auto action = parse(objects, "<< /S /Foo >>");
  ASSERT_TRUE(as<LinkUnknown>(action));
  EXPECT_EQ(as<LinkUnknown>(action)->getTypeName(), "Foo");
  EXPECT_TRUE(action->isOk());
}

TEST(ParseAction, FileActionsKeepTheirNamesAsTextAndTheirWindowChoice) {
  AnnotObjects objects;
  auto launch = parse(objects, "<< /S /Launch /F << /DOS (A.EXE) /UF (../../etc/passwd) >> >>");
  ASSERT_TRUE(as<LinkLaunch>(launch));
  EXPECT_EQ(*as<LinkLaunch>(launch)->getFileName(), "A.EXE");  // DOS comes first
  // With no /NewWindow entry a Launch action reads as true, but the GoToR action below reads as
  // false.
  EXPECT_TRUE(as<LinkLaunch>(launch)->getNewWindow());

  // Here the file and its parameters come from the /Win dictionary, as there is no /F beside it.
  // The parameter string must come back character for character, shell signs included.
  auto win = parse(objects, "<< /S /Launch /Win << /F (notepad) /P (readme; rm -rf ~) >> /NewWindow false >>");
  ASSERT_TRUE(as<LinkLaunch>(win));
  EXPECT_EQ(*as<LinkLaunch>(win)->getFileName(), "notepad");
  EXPECT_EQ(*as<LinkLaunch>(win)->getParams(), "readme; rm -rf ~");
  EXPECT_FALSE(as<LinkLaunch>(win)->getNewWindow());

  // /UF is taken ahead of /F even though both are present. In the first launch above, /DOS was
  // taken ahead of /UF.
  auto remote = parse(objects, "<< /S /GoToR /F << /UF (b.pdf) /F (a.pdf) >> /D (top) >>");
  ASSERT_TRUE(as<LinkGoToR>(remote));
  EXPECT_EQ(*as<LinkGoToR>(remote)->getFileName(), "b.pdf");
  EXPECT_EQ(*as<LinkGoToR>(remote)->getNamedDest(), "top");
  EXPECT_FALSE(as<LinkGoToR>(remote)->getNewWindow());
}

TEST(ParseAction, HideKeepsFieldNamesAndReferencesOnly) {
  AnnotObjects objects;
  auto one = parse(objects, "<< /S /Hide /T (name) >>");
  ASSERT_TRUE(as<LinkHide>(one));
  ASSERT_EQ(as<LinkHide>(one)->getNumTargets(), 1);
  EXPECT_EQ(as<LinkHide>(one)->getTarget(0)->getString(), "name");
  EXPECT_TRUE(as<LinkHide>(one)->getHide());

  // Of the three entries the number 7 is neither a field name nor a reference and is left out, so
  // two targets remain and index 2 is past the end, which gives null.
  auto many = parse(objects, "<< /S /Hide /T [(a) 5 0 R 7] /H false >>");
  ASSERT_TRUE(as<LinkHide>(many));
  ASSERT_EQ(as<LinkHide>(many)->getNumTargets(), 2);
  EXPECT_TRUE(as<LinkHide>(many)->getTarget(1)->isRef());
  EXPECT_EQ(as<LinkHide>(many)->getTarget(2), nullptr);
  EXPECT_FALSE(as<LinkHide>(many)->getHide());
}

TEST(ParseAction, SubmitFormTakesItsURLAsAStringOrAFileSpecification) {
  AnnotObjects objects;
  // Both spellings of /F must lead to the same URL. The drop table holds the counterpart, a file
  // specification of type URL without its own /F.
  for (const char* f : {"(https://example.test/submit)", "<< /FS /URL /F (https://example.test/submit) >>"}) {
    auto action = parse(objects, std::string("<< /S /SubmitForm /F ") + f + " /Fields [(name) 4 0 R /x] /Flags 4 >>");
    ASSERT_TRUE(as<LinkSubmitForm>(action)) << f;
    EXPECT_EQ(*as<LinkSubmitForm>(action)->getURL(), "https://example.test/submit");
    EXPECT_EQ(as<LinkSubmitForm>(action)->getFlags(), 4);
    // The name /x is skipped, leaving the string and the reference.
    EXPECT_EQ(as<LinkSubmitForm>(action)->getNumFields(), 2);
  }
  // A reset without /Fields is still a valid action with an empty list, unlike a Hide action
  // without targets.
  auto reset = parse(objects, "<< /S /ResetForm >>");
  ASSERT_TRUE(as<LinkResetForm>(reset));
  EXPECT_EQ(as<LinkResetForm>(reset)->getNumFields(), 0);
  EXPECT_EQ(as<LinkResetForm>(reset)->getField(0), nullptr);
}

TEST(ParseAction, MovieOperationIsANameOrAString) {
  AnnotObjects objects;
  const int movieAnnot = objects.object("<< /Subtype /Movie /Movie << /F (clip.mov) >> >>");
  // The action holds no file itself: the clip's name is reached through the annotation reference,
  // then its /Movie dictionary, then /F. An action with only a title in /T is dropped, as the
  // table above shows.
  const std::string annot = " /Annotation " + AnnotObjects::ref(movieAnnot);
  struct Case {
    std::string operation;
    const char* expected;
  };
  // The last row leaves /Operation out and expects Play as the default.
  const Case cases[] = {
      {"/Operation /Stop", "Stop"}, {"/Operation /Pause", "Pause"}, {"/Operation (Resume)", "Resume"}, {"", "Play"}};
  for (const Case& c : cases) {
    auto action = parse(objects, "<< /S /Movie" + annot + " " + c.operation + " >>");
    ASSERT_TRUE(as<LinkMovie>(action)) << c.operation;
    EXPECT_EQ(*as<LinkMovie>(action)->getOperation(), c.expected);
    EXPECT_EQ(as<LinkMovie>(action)->getAnnotRef(), (Ref{movieAnnot, 0}));
    EXPECT_EQ(*as<LinkMovie>(action)->getMediaFile()->getFileName(), "clip.mov");
  }
}

TEST(ParseAction, RemembersItsObjectAndLeavesNextUnparsed) {
  AnnotObjects objects;
  const int next = objects.object("<< /S /Named /N /FirstPage >>");
  const int action = objects.object("<< /S /URI /URI (https://example.test/) /Next " + AnnotObjects::ref(next) + " >>");
  // The action's own reference is passed along with its dictionary, since the object number cannot
  // be read from the dictionary itself.
  auto parsed = LinkAction::parseAction(objects.fetch(action), Object::ref(action, 0));
  ASSERT_TRUE(as<LinkURI>(parsed));
  EXPECT_EQ(parsed->getObjectNumber(), action);
  // /Next stays a reference and is not followed here, so parsing one action does not pull in the
  // rest of its chain.
  EXPECT_TRUE(parsed->getNext().isRef());
  EXPECT_EQ(parsed->getNext().getRefNum(), next);

  auto direct = parse(objects, "<< /S /Named /N /LastPage >>");
  EXPECT_EQ(direct->getObjectNumber(), -1);
  // A missing /Next reads as none, which is a different state from the null object.
  EXPECT_TRUE(direct->getNext().isNone());
}

TEST(ParseAction, ScriptsComeFromStringsAndStreams) {
  AnnotObjects objects;
  const std::string script(2500, 'x');  // more than one read
  const int stream = objects.stream("", script);
  auto fromStream = parse(objects, "<< /S /JavaScript /JS " + AnnotObjects::ref(stream) + " >>");
  ASSERT_TRUE(as<LinkJavaScript>(fromStream));
  EXPECT_EQ(*as<LinkJavaScript>(fromStream)->getScript(), script);
  // The doubled backslashes leave \( and \) in the PDF string, where they stand for plain
  // parentheses, so the script comes back without them.
  auto fromString = parse(objects, "<< /S /JavaScript /JS (app.alert\\(1\\)) >>");
  EXPECT_EQ(*as<LinkJavaScript>(fromString)->getScript(), "app.alert(1)");
}

TEST(ParseAction, ThreadsLayersAndMediaCommands) {
  AnnotObjects objects;
  const int thread = objects.object("<< /Type /Thread >>");
  // /D decides how the thread is found: a reference is kept as such, while a string is taken as
  // the thread's title.
  auto article = parse(objects, "<< /S /Thread /D " + AnnotObjects::ref(thread) + " /B 2 >>");
  ASSERT_TRUE(as<LinkArticle>(article));
  EXPECT_EQ(as<LinkArticle>(article)->getThreadRef(), (Ref{thread, 0}));
  EXPECT_EQ(as<LinkArticle>(article)->getBeadIndex(), 2);
  auto byTitle = parse(objects, "<< /S /Thread /D (Story) >>");
  EXPECT_EQ(*as<LinkArticle>(byTitle)->getThreadTitle(), "Story");

  auto layers = parse(objects, "<< /S /SetOCGState /State [/OFF 3 0 R] /PreserveRB false >>");
  ASSERT_TRUE(as<LinkSetOCGState>(layers));
  // The list keeps the operator name together with the layer reference, hence two entries for one
  // layer.
  EXPECT_EQ(as<LinkSetOCGState>(layers)->getState().arrayGetLength(), 2);
  EXPECT_FALSE(as<LinkSetOCGState>(layers)->getPreserveRB());

  auto execute = parse(objects, "<< /S /RichMediaExecute /CMD << /C (play) >> /TA 9 0 R >>");
  ASSERT_TRUE(as<LinkMediaExecute>(execute));
  EXPECT_EQ(*as<LinkMediaExecute>(execute)->getCommand(), "play");
  // The target is handed out as the reference itself, not as the object it points to.
  EXPECT_EQ(as<LinkMediaExecute>(execute)->getTarget(), (Ref{9, 0}));
}

// Walks a two-item outline as the reader does and gives each item its action.
TEST(ParseAction, OutlineItemsCarryTheirActions) {
  AnnotObjects objects;
  // The three numbers are reserved first because the root and the first item refer to objects that
  // are written after them.
  const int outlines = objects.reserve();
  const int first = objects.reserve();
  const int second = objects.reserve();
  objects.object(outlines, "<< /Type /Outlines /First " + AnnotObjects::ref(first) + " >>");
  objects.object(first, "<< /Title (One) /Dest [5 /XYZ 10 20 0] /A << /S /Named /N /LastPage >> /Next " +
                            AnnotObjects::ref(second) + " >>");
  objects.object(second, "<< /Title (Two) /A << /S /URI /URI (https://example.test/) >> >>");

  std::vector<std::unique_ptr<LinkAction>> actions;
  // dictLookup follows the references, so each item arrives as a dictionary. The second item has
  // no /Next, which ends the loop.
  for (Object item = objects.fetch(outlines).dictLookup("First"); item.isDict(); item = item.dictLookup("Next")) {
    actions.push_back(parseOutlineItemAction(*item.getDict()));
  }
  ASSERT_EQ(actions.size(), 2u);
  ASSERT_TRUE(as<LinkGoTo>(actions[0]));  // Dest comes before A
  EXPECT_EQ(as<LinkGoTo>(actions[0])->getDest()->getPageNum(), 6);
  ASSERT_TRUE(as<LinkURI>(actions[1]));
  EXPECT_EQ(*as<LinkURI>(actions[1])->getURI(), "https://example.test/");
  // An item with neither /Dest nor /A gives no action rather than an empty one.
  EXPECT_EQ(parseOutlineItemAction(*objects.parse("<< /Title (none) >>").getDict()), nullptr);
}

}  // namespace
