/*
 * Builds Links from annotation arrays and checks which annotations become links, which action they
 * carry and which points hit them. The helpers turn snippets of annotation text into a Links
 * object, and the tests then ask for links by index or by position. The clickable area comes from
 * the quads when there are usable ones and otherwise from the rectangle, so many points are chosen
 * just inside one area and just outside another.
 */
#include "engine/annot/link/links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../annot_objects.h"
#include "engine/annot/action/link_actions.h"
#include "engine/annot/media/link_rendition.h"
#include "engine/core/base/error.h"
#include "support/error_recorder.h"

namespace {

// The address goes into a literal string unescaped, so it must not contain a backslash or an
// unbalanced parenthesis.
std::string uri(std::string_view address) { return "/A << /S /URI /URI (" + std::string(address) + ") >>"; }

// The address of the link under the point, or "" for none.
std::string addressAt(const Links& links, double x, double y) {
  // The cast gives null both when no link is hit and when the hit link has another kind of action,
  // so "" covers both cases.
  const auto* action = dynamic_cast<const LinkURI*>(links.find(x, y));
  return action ? std::string(action->getURI()->view()) : std::string();
}

// Each entry is either a whole dictionary or a reference to an object made earlier. Links are
// numbered in the order of this array, with entries that give no link left out.
Links linksOf(AnnotObjects& objects, const std::vector<std::string>& annots, int page = 1) {
  std::string array = "[";
  for (const std::string& a : annots) array += a + " ";
  return Links(objects.parse(array + "]"), page);
}

TEST(Links, LaterLinksWinAndRectanglesIncludeTheirBorder) {
  AnnotObjects objects;
  // The corners are given upper right first and are sorted on reading, so [100 200 50 20] becomes
  // 50, 20, 100, 200.
  const int first = objects.object("<< /Subtype /Link /Rect [100 200 50 20] " + uri("first") + " >>");
  const Links links =
      linksOf(objects, {AnnotObjects::ref(first), "<< /Subtype /Link /Rect [80 100 200 300] " + uri("second") + " >>"});
  ASSERT_EQ(links.getNumLinks(), 2);
  const Link& link = *links.getLink(0);
  EXPECT_EQ(link.getX1(), 50);
  EXPECT_EQ(link.getY1(), 20);
  EXPECT_EQ(link.getX2(), 100);
  EXPECT_EQ(link.getY2(), 200);
  // A link that is an object of its own reports that object's number, while one written directly
  // in the array reports 0, 0.
  EXPECT_EQ(link.getAnnotRef(), (Ref{first, 0}));
  EXPECT_EQ(links.getLink(1)->getAnnotRef(), (Ref{0, 0}));
  // The point is exactly the lower left corner, which shows that the edges belong to the link.
  EXPECT_EQ(addressAt(links, 50, 20), "first");
  // This point lies in both rectangles, and the link later in the array is found.
  EXPECT_EQ(addressAt(links, 90, 150), "second");
  // The second rectangle ends at x = 200, so 201 is just outside.
  EXPECT_EQ(addressAt(links, 201, 150), "");
  EXPECT_EQ(links.getLink(2), nullptr);
}

// A link over two lines of text: its quadrilaterals are clickable, the gap between the lines and the rest of the
// rectangle are not. Files give the corners in either order.
TEST(Links, ATwoLineLinkIsHitInItsQuadsOnly) {
  AnnotObjects objects;
  // Both strings describe the same two boxes, x 100 to 300 by y 700 to 712 and x 100 to 200 by y
  // 686 to 698, so the expected hits are the same for either order.
  const char* orders[] = {
      // upper left, upper right, lower left, lower right
      "[100 712 300 712 100 700 300 700  100 698 200 698 100 686 200 686]",
      // counter-clockwise from lower left
      "[100 700 300 700 300 712 100 712  100 686 200 686 200 698 100 698]",
  };
  for (const char* quads : orders) {
    const Links links = linksOf(objects, {"<< /Subtype /Link /Rect [100 686 300 712] /QuadPoints " +
                                          std::string(quads) + " " + uri("two lines") + " >>"});
    ASSERT_EQ(links.getNumLinks(), 1);
    EXPECT_EQ(addressAt(links, 250, 706), "two lines") << quads;
    EXPECT_EQ(addressAt(links, 150, 690), "two lines") << quads;
    EXPECT_EQ(addressAt(links, 100, 686), "two lines") << quads;  // a corner
    EXPECT_EQ(addressAt(links, 150, 699), "") << quads;           // between the lines
    EXPECT_EQ(addressAt(links, 250, 690), "") << quads;           // beside the short second line
  }
}

TEST(Links, QuadsAreCutToTheRectangleAndFlatOnesFallBackToIt) {
  AnnotObjects objects;
  const Links links = linksOf(
      objects, {"<< /Subtype /Link /Rect [50 20 100 200] /QuadPoints [10 300 60 300 /x 30 60 30] " + uri("cut") + " >>",
                "<< /Subtype /Link /Rect [300 300 400 400] /QuadPoints [300 350 400 350 300 350 400 350] " +
                    uri("flat") + " >>"});
  ASSERT_EQ(links.getNumLinks(), 2);
  // The first point (10, 300) lies outside the rectangle and is pulled to its nearest corner, (50,
  // 200). The last point, (60, 30), is already inside.
  const Link::Quad& quad = links.getLink(0)->getQuads().at(0);
  EXPECT_EQ(quad[0], 50);
  EXPECT_EQ(quad[1], 200);
  EXPECT_EQ(quad[4], 50);  // not a number: the rectangle's left
  EXPECT_EQ(quad[5], 30);
  EXPECT_EQ(addressAt(links, 55, 100), "cut");
  // All four corners of this quad are at y = 350, so it has no area. The point at y = 310 is hit
  // because the rectangle is used instead.
  EXPECT_EQ(addressAt(links, 390, 310), "flat");
}

TEST(Links, OnlyAnnotationsWithAUsableActionAreListed) {
  AnnotObjects objects;
  const int embedded = objects.stream("", "attached");
  // The number is reserved first and the content stored under it on the next line, so that several
  // annotations can refer to one movie.
  const int movieClip = objects.reserve();
  objects.object(movieClip, "<< /F (clip.mov) >>");
  const int sound = objects.stream("/R 8000 /B 8", "abc");
  // The recorder has to exist before the links are built, because the errors are reported while
  // the annotations are read.
  ErrorRecorder errors;
  const Links links = linksOf(
      objects,
      {
          "<< /Subtype /Link /Rect [0 0 10 10] >>",
          "<< /Subtype /Link /Rect [0 0 10 10] /Dest null >>",
          "<< /Subtype /Link /Rect [0 0 10 10] /A << /S /Foo >> >>",
          "<< /Subtype /Link /Rect 5 /Dest [0 /Fit] >>",
          "<< /Subtype /Link /Rect [0 0 10] /Dest [0 /Fit] >>",
          "<< /Subtype /Movie /Rect [0 0 10 10] /Movie " + AnnotObjects::ref(movieClip) + " /A false >>",
          "<< /Subtype /FileAttachment /Rect [0 0 10 10] /FS << /F (outside.txt) >> >>",
          "<< /Subtype /Text /Rect [0 0 10 10] /A << /S /Named /N /NextPage >> >>",
          // Listed:
          "<< /Subtype /Link /Rect [0 0 10 10] /F 2 /Dest [0 /Fit] >>",  // hidden: a hot spot of a book
          "<< /Subtype /Movie /Rect [0 0 10 10] /Movie " + AnnotObjects::ref(movieClip) + " /A true >>",
          "<< /Subtype /Movie /Rect [0 0 10 10] /Movie " + AnnotObjects::ref(movieClip) + " /A << /Mode /Once >> >>",
          "<< /Subtype /FileAttachment /Rect [0 0 10 10] /FS << /F (a.txt) /EF << /F " + AnnotObjects::ref(embedded) +
              " >> >> >>",
          "<< /Subtype /Sound /Rect [0 0 10 10] /Sound " + AnnotObjects::ref(sound) + " >>",
      });
  std::vector<LinkActionKind> kinds;
  // The kinds are collected in array order, so the comparison shows both that the first eight
  // entries were left out and that the last five kept their order.
  for (int i = 0; i < links.getNumLinks(); ++i) kinds.push_back(links.getLink(i)->getAction()->getKind());
  EXPECT_EQ(kinds, (std::vector<LinkActionKind>{LinkActionKind::GoTo, LinkActionKind::Movie, LinkActionKind::Movie,
                                                LinkActionKind::FileAttachment, LinkActionKind::Sound}));
  // Of the eight entries left out, the two with a bad rectangle are reported. The missing or
  // unknown actions, the movie turned off, the file that is not embedded and the Text annotation
  // are skipped without a message.
  const std::vector<std::string> expected = {"Annotation rectangle is wrong type", "Bad annotation rectangle"};
  EXPECT_EQ(errors.messages(), expected);
  EXPECT_EQ(errors.reports()[0].category, errSyntaxError);
  // A null object in place of the array gives an empty list.
  EXPECT_EQ(Links(Object::null(), 1).getNumLinks(), 0);
}

TEST(Links, ScreensAreHitWhereTheirSubtitlesShow) {
  AnnotObjects objects;
  // The number is needed before the dictionary is written, because the action's AN entry refers
  // back to the screen itself.
  const int screen = objects.reserve();
  const std::string subtitles =
      "/VELTO_SUBTITLES [<< /Range [0 1000] /Page 7 /QuadPoints [0 0 10 0 0 10 10 10] >> "
      "<< /Range [1000 2000] /QuadPoints [20 0 30 0 20 10 30 10  40 0 50 0 40 10 50 10] >>]";
  objects.object(screen, "<< /Subtype /Screen /Rect [0 0 100 100] /A << /S /Rendition /OP 0 /AN " +
                             AnnotObjects::ref(screen) + " /R << /S /MR /C << /S /MCD /D << /F (a.mp4) >> >> " +
                             subtitles + " >> >> >>");
  const Links links(objects.parse("[" + AnnotObjects::ref(screen) + "]"), 3);
  ASSERT_EQ(links.getNumLinks(), 1);
  const Link& link = *links.getLink(0);
  // One quad comes from the first subtitle and two from the second, all gathered into the one
  // link.
  ASSERT_EQ(link.getQuads().size(), 3u);
  const auto* rendition = static_cast<const LinkRendition*>(link.getAction());
  // The first subtitle names page 7 and the second names none, yet both get page 3, the page
  // passed to Links.
  EXPECT_EQ(rendition->getSubtitle(0)->page, 3);
  EXPECT_EQ(rendition->getSubtitle(1)->page, 3);
  EXPECT_TRUE(link.inRect(25, 5));
  EXPECT_FALSE(link.inRect(15, 5));
  // The point is inside the screen's Rect but in none of the subtitle quads, so the rectangle
  // itself does not react. The point before it falls in the gap between two quads.
  EXPECT_FALSE(link.inRect(60, 50));
}

TEST(Links, ScreenQuadsCarryMissingNumbersAndFallBackToTheirTriggers) {
  AnnotObjects objects;
  // There is no A entry, so the action has to come from the triggers in AA.
  const Links links = linksOf(
      objects, {"<< /Subtype /Screen /Rect [0 0 100 100] /QuadPoints [0 0 10 0 0 10 10 10  20 /x 30 0 20 10 30 10] "
                "/AA << /U << /S /Named /N /NextPage >> /D << /S /Named /N /PrevPage >> >> >>"});
  ASSERT_EQ(links.getNumLinks(), 1);
  const Link& link = *links.getLink(0);
  // U is preferred to D when both are present, hence NextPage and not PrevPage.
  EXPECT_EQ(*static_cast<const LinkNamed*>(link.getAction())->getName(), "NextPage");
  ASSERT_EQ(link.getQuads().size(), 2u);
  // Stored as P2 P3 P1 P0; the missing y of the second quad's first point is the first quad's.
  EXPECT_EQ(link.getQuads()[1], (Link::Quad{20, 10, 30, 10, 30, 0, 20, 0}));
  // The stored order runs round the outline, from (20, 10) over (30, 10) and (30, 0) to (20, 0),
  // so (25, 5) is inside, while (15, 5) lies between the two quads.
  EXPECT_TRUE(link.inRect(25, 5));
  EXPECT_FALSE(link.inRect(15, 5));
}

}  // namespace
