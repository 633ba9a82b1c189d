/*
 * Loads annotation dictionaries into an AnnotActionTable and looks the resulting actions up by
 * trigger. The main action sits under the empty trigger, which "/" also reaches, and additional
 * actions sit under their own key. Each load returns how many actions it stored and discards those
 * of the load before, so the tests reuse one table. The subtype passed in decides which entries
 * count and can override /A.
 */
#include "engine/annot/action_table/annot_action_table.h"

#include <gtest/gtest.h>

#include <string>

#include "../annot_objects.h"
#include "engine/annot/action/link_actions.h"
#include "engine/annot/media/link_media.h"

namespace {

// The subtype is passed separately and need not appear in the dictionary. The default reference is
// the one that later checks expect as the annotation's own.
int load(AnnotActionTable& table, AnnotObjects& objects, std::string_view dict, std::string_view subtype,
         Ref ref = {12, 0}) {
  return table.load(*objects.parse(dict).getDict(), subtype, ref, 2);
}

TEST(AnnotActionTable, KeepsTheMainAndAdditionalActionsByTrigger) {
  AnnotObjects objects;
  AnnotActionTable table;
  EXPECT_EQ(table.get(""), nullptr);  // never built
  // Three are stored: the main action, E, and D with its unknown type. X is not a dictionary and U
  // has an illegal destination, so neither is counted.
  EXPECT_EQ(load(table, objects,
                 "<< /A << /S /Named /N /NextPage >> /AA << /E << /S /Named /N /PrevPage >> /X 5 /D << /S /Foo >> "
                 "/U << /S /GoTo /D 7 >> >> >>",
                 "Widget"),
            3);
  // The static_cast is unchecked, so it relies on the dictionary above having put a Named action
  // under this trigger.
  EXPECT_EQ(*static_cast<const LinkNamed*>(table.get(""))->getName(), "NextPage");
  EXPECT_EQ(table.get("/"), table.get(""));
  EXPECT_EQ(*static_cast<const LinkNamed*>(table.get("E"))->getName(), "PrevPage");
  EXPECT_EQ(table.get("D")->getKind(), LinkActionKind::Unknown);
  EXPECT_EQ(table.get("U"), nullptr);
  EXPECT_EQ(table.get("X"), nullptr);

  // Loading again replaces everything; a link without A goes to its Dest.
  EXPECT_EQ(load(table, objects, "<< /Dest [0 /Fit] >>", "Link"), 1);
  EXPECT_EQ(table.get("/")->getKind(), LinkActionKind::GoTo);
  EXPECT_EQ(table.get("E"), nullptr);
  // /Dest counts for a Link only; the same dictionary as Text yields nothing.
  EXPECT_EQ(load(table, objects, "<< /Dest [0 /Fit] >>", "Text"), 0);
}

TEST(AnnotActionTable, SubtypesAddWhatTheyPlay) {
  AnnotObjects objects;
  const int clip = objects.object("<< /F (clip.mov) >>");
  const int sound = objects.stream("/R 8000 /B 8", "abc");
  const int data = objects.stream("", "data");
  AnnotActionTable table;
  const std::string movie = "/Movie " + AnnotObjects::ref(clip);
  // A movie annotation's A only says whether it plays.
  EXPECT_EQ(load(table, objects, "<< " + movie + " /A << /S /Named /N /NextPage >> >>", "Movie"), 1);
  EXPECT_EQ(table.get("/")->getKind(), LinkActionKind::Movie);
  // The operation is null here, whereas a parsed Movie action without /Operation reports Play.
  EXPECT_EQ(static_cast<const LinkMovie*>(table.get("/"))->getOperation(), nullptr);
  EXPECT_EQ(load(table, objects, "<< " + movie + " /A false >>", "Movie"), 0);
  EXPECT_EQ(load(table, objects, "<< /Sound " + AnnotObjects::ref(sound) + " >>", "Sound"), 1);
  EXPECT_EQ(static_cast<const LinkSound*>(table.get("/"))->getAnnotRef(), (Ref{12, 0}));
  // An attachment needs its data embedded through /EF. The specification below merely names an
  // outside file and gives no action.
  EXPECT_EQ(load(table, objects, "<< /FS << /EF << /F " + AnnotObjects::ref(data) + " >> >> >>", "FileAttachment"), 1);
  EXPECT_EQ(table.get("/")->getKind(), LinkActionKind::FileAttachment);
  EXPECT_EQ(load(table, objects, "<< /FS << /F (outside.txt) >> >>", "FileAttachment"), 0);
}

TEST(AnnotActionTable, RichMediaWinsTheMainTriggerAndAddsItsConditions) {
  AnnotObjects objects;
  AnnotActionTable table;
  const std::string content =
      "/RichMediaContent << /Subtype /Video /Assets << /Names [(a) << /F (film.mp4) >>] >> >> "
      "/RichMediaSettings << /Activation << /Condition /PO >> /Deactivation << /Condition /XD >> >>";
  EXPECT_EQ(load(table, objects, "<< /A << /S /Named /N /NextPage >> " + content + " >>", "RichMedia"), 3);
  EXPECT_EQ(table.get("")->getKind(), LinkActionKind::Movie);
  const auto* play = static_cast<const LinkMediaExecute*>(table.get("PO"));
  ASSERT_TRUE(play);
  EXPECT_EQ(*play->getCommand(), "multimedia_play");
  // The play command targets the annotation itself, through the reference given to load().
  EXPECT_EQ(play->getTarget(), (Ref{12, 0}));
  EXPECT_EQ(table.get("XD"), nullptr);

  // Content that cannot be played adds nothing, not even the command for its activation condition.
  const std::string unplayable =
      "/RichMediaContent << /Subtype /3D /Assets << /Names [(a) << /F (m.u3d) >>] >> >> "
      "/RichMediaSettings << /Activation << /Condition /PO >> >>";
  EXPECT_EQ(load(table, objects, "<< " + unplayable + " >>", "RichMedia"), 0);
}

}  // namespace
