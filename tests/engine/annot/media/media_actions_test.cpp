/*
 * Writes media dictionaries as PDF text, parses them through AnnotObjects and checks the actions
 * that come out: sounds, movies, renditions and rich media. The rendition tests follow one path,
 * from the action through a selector or a media rendition to its clip, and through clip sections
 * down to the file. Input that cannot be played must end without a clip or an action, and an
 * ErrorRecorder shows which refusals are reported and which are silent.
 */
#include <gtest/gtest.h>

#include <string>

#include "../annot_objects.h"
#include "engine/annot/media/link_media.h"
#include "engine/annot/media/link_rendition.h"
#include "engine/annot/media/rich_media.h"
#include "engine/core/base/error.h"
#include "support/error_recorder.h"

namespace {

std::string ref(int num) { return AnnotObjects::ref(num); }

// A media rendition of an embedded or named clip.
std::string mediaRendition(std::string_view clipFile, std::string_view extra = {}) {
  // The extra text goes after the clip dictionary is closed, so names, screen and play parameters
  // land on the rendition itself. The clip always states video/mp4.
  return "<< /S /MR /C << /S /MCD /CT (video/mp4) /D " + std::string(clipFile) + " >> " + std::string(extra) + " >>";
}

// Goes through the general entry point instead of building a LinkRendition directly, so that the
// page number reaches the action. Callers cast the result to the type they expect.
std::unique_ptr<LinkAction> parse(AnnotObjects& objects, const std::string& text, int page = 0) {
  return LinkAction::parseAction(objects.parse(text), Object::null(), kNoAnnotation, page);
}

TEST(MediaFile, TakesEmbeddedStreamsWithTheirTypeDatesAndSize) {
  AnnotObjects objects;
  // In a PDF name #2F stands for a slash, so the type reads video/mp4.
  const int data = objects.stream("/Subtype /video#2Fmp4 /Params << /Size 4 /ModDate (D:2020) >>", "abcd");
  const Object spec =
      objects.parse("<< /Type /Filespec /F (a.mp4) /UF (clip.mp4) /Desc (Intro) /EF << /F " + ref(data) + " >> >>");
  const MultimediaFile file(std::nullopt, spec, Object::null());
  ASSERT_TRUE(file.isOk());
  EXPECT_TRUE(file.hasEmbeddedStream());
  EXPECT_EQ(*file.getMimeType(), "video/mp4");
  EXPECT_EQ(*file.getFileName(), "clip.mp4");
  EXPECT_EQ(*file.getDescription(), "Intro");
  EXPECT_EQ(*file.getModDate(), "D:2020");
  EXPECT_EQ(file.getSize(), 4);
  EXPECT_EQ(file.getRef(), (Ref{data, 0}));  // the stream's, as the file entry was direct

  // Here the type is given by the caller and the file entry is a bare string. With no embedded
  // stream, the reference is the one passed as the third argument.
  const MultimediaFile named(GString("audio/mpeg"), objects.parse("(song.mp3)"), Object::ref(7, 0));
  EXPECT_TRUE(named.isOk());
  EXPECT_FALSE(named.hasEmbeddedStream());
  EXPECT_EQ(named.getRef(), (Ref{7, 0}));
  EXPECT_FALSE(MultimediaFile(std::nullopt, Object::integer(3), Object::null()).isOk());
}

TEST(MediaActions, SoundsNeedARateAndAWholeByteSampleSize) {
  AnnotObjects objects;
  ErrorRecorder errors;
  const int good = objects.stream("/R 22050 /B 16", "\0\1");
  // A size of 24 bits is refused, although it makes three whole bytes, while 16 is accepted. The
  // other refusal comes from the rate that is not given.
  const int wide = objects.stream("/R 22050 /B 24", "\0\1\2");
  const int noRate = objects.stream("/B 8", "\0");
  auto sound = parseSoundAction(objects.fetch(good), Object::ref(good, 0), Ref{12, 0});
  ASSERT_TRUE(sound);
  EXPECT_EQ(*sound->getMediaFile()->getMimeType(), "audio/pcm");
  EXPECT_EQ(sound->getWindowType(), 3);
  EXPECT_EQ(sound->getAnnotRef(), (Ref{12, 0}));
  EXPECT_EQ(sound->getRendition().annotRef, (Ref{12, 0}));
  // The rendition points back to the action that owns it, so it must not be used after that action
  // is gone.
  EXPECT_EQ(sound->getRendition().owner, sound.get());
  EXPECT_EQ(parseSoundAction(objects.fetch(wide), Object::null(), kNoAnnotation), nullptr);
  EXPECT_EQ(parseSoundAction(objects.fetch(noRate), Object::null(), kNoAnnotation), nullptr);
  // Unusable sound parameters are refused without a report. Only an object of the wrong kind, as
  // in the next call, is reported.
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(parseSoundAction(Object::integer(1), Object::null(), kNoAnnotation), nullptr);
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Bad Sound Dictionary"});
  EXPECT_EQ(parseMovieAction(Object::null(), kNoAnnotation, std::nullopt), nullptr);
  EXPECT_EQ(errors.messages().back(), "Bad Movie Dictionary");
  EXPECT_EQ(errors.reports().back().category, errSyntaxError);
}

TEST(Rendition, PlayingNeedsAUsableClipAndAnAnnotation) {
  AnnotObjects objects;
  const int screen = objects.object("<< /Subtype /Screen >>");
  const std::string an = " /AN " + ref(screen);
  {
    // This recorder has a block of its own, so its one report is not in the recorder used for the
    // silent cases below.
    ErrorRecorder errors;
    // The file specification names no file, so the clip is unusable and the play operation 0 falls
    // back to -1. With no script either, nothing is left to run, and that is the error reported.
    auto rendition = LinkRendition(
        objects.parse("<< /S /Rendition /OP 0" + an + " /R " + mediaRendition("<< /Type /Filespec >>") + " >>"));
    EXPECT_EQ(rendition.getOperation(), -1);
    EXPECT_FALSE(rendition.isOk());
    EXPECT_EQ(errors.messages(), std::vector<std::string>{"Rendition action is missing both the OP and JS key "});
    EXPECT_EQ(errors.reports()[0].category, errSyntaxError);
  }
  ErrorRecorder errors;
  // Operation 1 needs an annotation but no rendition to act on.
  LinkRendition stop(objects.parse("<< /S /Rendition /OP 1" + an + " >>"));
  EXPECT_TRUE(stop.isOk());
  EXPECT_EQ(stop.getOperation(), 1);
  EXPECT_EQ(stop.getAnnotRef(), (Ref{screen, 0}));
  EXPECT_EQ(stop.getRendition().annotRef, (Ref{screen, 0}));
  // Without an annotation the operation is dropped to -1, yet the script alone keeps the action
  // valid and no error is reported.
  LinkRendition script(objects.parse("<< /S /Rendition /OP 1 /JS (play\\(\\)) >>"));  // no annotation
  EXPECT_EQ(script.getOperation(), -1);
  EXPECT_TRUE(script.isOk());
  EXPECT_TRUE(errors.empty());
}

TEST(Rendition, SelectorPicksTheFirstUsableClip) {
  AnnotObjects objects;
  // The first entry has no file name and is passed over. The second and third would both do, so
  // the result shows that the order decides, and that the name comes from the chosen entry.
  const std::string selector = "<< /S /SR /R [" + mediaRendition("<< /Type /Filespec >>", "/N (broken)") + " " +
                               mediaRendition("<< /F (second.mp4) >>", "/N (second)") + " " +
                               mediaRendition("<< /F (third.mp4) >>", "/N (third)") + "] >>";
  LinkRendition rendition(objects.parse("<< /S /Rendition /OP 0 /AN 5 0 R /R " + selector + " >>"));
  ASSERT_TRUE(rendition.isOk());
  EXPECT_EQ(rendition.getOperation(), 0);
  EXPECT_EQ(*rendition.getMediaFile()->getFileName(), "second.mp4");
  EXPECT_EQ(*rendition.getMediaFile()->getMimeType(), "video/mp4");
  EXPECT_EQ(*rendition.getName(), "second");
}

TEST(Rendition, CyclicSelectorsAndClipSectionsEndWithoutAClip) {
  AnnotObjects objects;
  // The number is reserved first so that the object can list itself.
  const int selector = objects.reserve();
  objects.object(selector, "<< /S /SR /R [" + ref(selector) + "] >>");
  const int section = objects.reserve();
  objects.object(section, "<< /S /MCS /D " + ref(section) + " >>");
  const int deep = objects.reserve();
  std::string chain = "<< /S /MCD /D << /F (deep.mp4) >> >>";
  // A good clip lies under 40 nested sections and must still be refused, so the depth is limited.
  // Two sections, as in the next test, are accepted, so the limit lies between these.
  for (int i = 0; i < 40; ++i) chain = "<< /S /MCS /D " + chain + " >>";
  objects.object(deep, chain);
  for (const std::string& r : {ref(selector), "<< /S /MR /C " + ref(section) + " >>",
                               std::string("<< /S /MR /C << /S /MCS >> >>"), "<< /S /MR /C " + ref(deep) + " >>"}) {
    ErrorRecorder errors;
    LinkRendition rendition(objects.parse("<< /S /Rendition /OP 0 /AN 5 0 R /R " + r + " >>"));
    EXPECT_FALSE(rendition.isOk()) << r;
    EXPECT_EQ(rendition.getClipData(), nullptr) << r;
  }
}

TEST(Rendition, NestedClipSectionsCountFromTheSectionTheyReferTo) {
  AnnotObjects objects;
  auto time = [](int seconds) { return "<< /S /T /T << /S /S /V " + std::to_string(seconds) + " >> >>"; };
  const std::string inner =
      "<< /S /MCS /BE << /B " + time(5) + " /E " + time(20) + " >> /D << /S /MCD /D << /F (clip.mp4) >> >> >>";
  const std::string outer = "<< /S /MCS /BE << /B " + time(10) + " /E " + time(60) + " >> /D " + inner + " >>";
  LinkRendition nested(objects.parse("<< /S /Rendition /OP 0 /AN 5 0 R /R << /S /MR /C " + outer + " >> >>"));
  ASSERT_TRUE(nested.isOk());
  // The outer times count from the start of the inner section: 5 + 10 = 15. Its end would be 5 +
  // 60 = 65, which is past the inner end, so 20 stays.
  EXPECT_EQ(nested.getBeginOffset(), 15);
  EXPECT_EQ(nested.getEndOffset(), 20);

  LinkRendition single(objects.parse("<< /S /Rendition /OP 0 /AN 5 0 R /R << /S /MR /C " + inner + " >> >>"));
  EXPECT_EQ(single.getBeginOffset(), 5);
  EXPECT_EQ(single.getEndOffset(), 20);
}

TEST(Rendition, ReadsScreenAndPlayParameters) {
  AnnotObjects objects;
  const std::string extra =
      "/SP << /BE << /W 0 /B [1 0.5 0] /F << /D [640 480] /P 2 /RT 1 /R 2 /UC false "
      "/TT [(en-US) (Movie) (ko) (Film)] >> >> >> "
      "/P << /BE << /V 50 /C true /A false /RC 0 /D << /S /T /T << /S /S /V 12.5 >> >> >> >>";
  LinkRendition r(
      objects.parse("<< /S /Rendition /OP 0 /AN 5 0 R /R " + mediaRendition("<< /UF (a.mp4) >>", extra) + " >>"));
  EXPECT_EQ(r.getWindowType(), 0);
  EXPECT_EQ(r.getBackgroundRed(), 255);
  // Colour parts are scaled to 255 and cut, not rounded: 0.5 * 255 = 127.5 gives 127.
  EXPECT_EQ(r.getBackgroundGreen(), 127);
  EXPECT_EQ(r.getBackgroundBlue(), 0);
  EXPECT_EQ(r.getFloatingWidth(), 640);
  EXPECT_EQ(r.getFloatingHeight(), 480);
  EXPECT_EQ(r.getPosition(), 2);
  EXPECT_EQ(r.getRelativeTo(), 1);
  EXPECT_EQ(r.getResize(), 2);
  EXPECT_FALSE(r.getUserClose());
  ASSERT_TRUE(r.getTitle());
  EXPECT_EQ(*r.getTitle(), "Movie");  // no tag is empty, so the first pair
  EXPECT_EQ(r.getVolume(), 50);
  EXPECT_TRUE(r.getShowControls());
  EXPECT_FALSE(r.getAutoPlay());
  EXPECT_EQ(r.getRepeatCount(), 0);
  EXPECT_EQ(r.getDuration(), 12.5);
}

TEST(Rendition, TitleFollowsThePreferredLanguage) {
  AnnotObjects objects;
  // The stray 3 has to be skipped as one element. Skipping two would pair ko-KR with nothing and
  // shift the titles after it. The pair with the empty tag is the fallback for languages that are
  // not listed.
  const Object pairs = objects.parse("[(en-US) (Movie) 3 (ko-KR) (Film) () (Plain)]");
  EXPECT_EQ(*chooseRenditionTitle(*pairs.getArray(), "ko-KR"), "Film");
  // A bare language matches a tag that adds a region.
  EXPECT_EQ(*chooseRenditionTitle(*pairs.getArray(), "ko"), "Film");
  EXPECT_EQ(*chooseRenditionTitle(*pairs.getArray(), "fr"), "Plain");
  EXPECT_EQ(*chooseRenditionTitle(*pairs.getArray(), ""), "Plain");
  // The tag matches, but its partner is not a string, so there is no title at all.
  EXPECT_FALSE(chooseRenditionTitle(*objects.parse("[(en) 1]").getArray(), "en"));
}

TEST(Rendition, SubtitlesTakeTheirPageFromTheActionAndNeedTwoIntegers) {
  AnnotObjects objects;
  // Of the four entries, the second has only one Range number and the fourth has a fraction, so
  // both are dropped. The third has seven QuadPoints instead of eight; it stays, but without
  // points.
  const std::string subtitles =
      "/VELTO_SUBTITLES [<< /Range [1000 2500] /Title (Hello) /Page 9 /QuadPoints [0 0 10 0 0 10 10 10] "
      "/Animation 8 0 R /AnimationDuration 300 >> << /Range [1000] >> << /Range [0 1] /QuadPoints [1 2 3 4 5 6 7] >> "
      "<< /Range [0 1.5] >>] /VELTO_ANIMATION 6 0 R /VELTO_ANIMATION_DURATION 40";
  auto action = parse(
      objects, "<< /S /Rendition /OP 0 /AN 5 0 R /R " + mediaRendition("<< /UF (a.mp4) >>", subtitles) + " >>", 4);
  auto* rendition = dynamic_cast<LinkRendition*>(action.get());
  ASSERT_TRUE(rendition);
  ASSERT_EQ(rendition->getNumSubtitles(), 2);
  const MediaSubtitleInfo& first = *rendition->getSubtitle(0);
  EXPECT_EQ(first.begin, 1000);
  EXPECT_EQ(first.end, 2500);
  EXPECT_EQ(*first.title, "Hello");
  // The entry says page 9, but the page passed to the parser wins.
  EXPECT_EQ(first.page, 4);
  EXPECT_EQ(first.animation, 8);
  EXPECT_EQ(first.animationDuration, 300);
  // The third point lay left of the first edge, so the two edges changed places.
  ASSERT_EQ(first.points.size(), 4u);
  EXPECT_EQ(first.points[0], (DPoint{0, 10}));
  EXPECT_EQ(first.points[1], (DPoint{10, 10}));
  EXPECT_EQ(first.points[2], (DPoint{0, 0}));
  EXPECT_TRUE(rendition->getSubtitle(1)->points.empty());
  EXPECT_EQ(rendition->getSubtitle(2), nullptr);
  EXPECT_EQ(rendition->getAnimationRef(), (Ref{6, 0}));
  EXPECT_EQ(rendition->getAnimationDuration(), 40);

  const DPoint quad[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
  rendition->setPoints(quad);
  EXPECT_EQ(rendition->getPoints().size(), 4u);
  // An empty list clears the points set before.
  rendition->setPoints({});
  EXPECT_TRUE(rendition->getPoints().empty());
}

TEST(Rendition, UnknownZipTypesPlayAsSlideShows) {
  AnnotObjects objects;
  struct Case {
    const char* type;
    const char* expected;
  };
  // Only the general zip type is rewritten. A zip that already states its own kind keeps it, and
  // so does a type that is no zip.
  const Case cases[] = {{"application/zip", "application/vnd.velto.zip-slideshow"},
                        {"application/vnd.velto.zip-html", "application/vnd.velto.zip-html"},
                        {"video/mp4", "video/mp4"}};
  for (const Case& c : cases) {
    auto action = parse(objects, "<< /S /Rendition /OP 0 /AN 5 0 R /R << /S /MR /C << /S /MCD /CT (" +
                                     std::string(c.type) + ") /D << /F (a) >> >> >> >>");
    auto* rendition = dynamic_cast<LinkRendition*>(action.get());
    ASSERT_TRUE(rendition) << c.type;
    EXPECT_EQ(*rendition->getMediaFile()->getMimeType(), c.expected);
  }
}

TEST(RichMedia, AssetsPlayByTypeThenByName) {
  AnnotObjects objects;
  struct Case {
    const char* contentType;
    const char* asset;
    LinkActionKind kind;  // Unknown: no action
    const char* mime;
  };
  // The file's extension is tried whatever its case, and can overrule the content type: a zip
  // becomes slides and an m4a a sound even under Video. A swf plays only under Flash. With an
  // unknown extension, as in song.bin, the content type Sound decides; with none, the asset's name
  // film.mov serves. An asset that is no file specification, like the 5, is passed over for the
  // next.
  const Case cases[] = {
      {"Video", "(x) << /F (clip.zip) >>", LinkActionKind::SlideImages, "application/vnd.velto.zip-slideshow"},
      {"Video", "(x) << /F (clip.swf) >>", LinkActionKind::Unknown, nullptr},
      {"Flash", "(x) << /F (clip.SWF) >>", LinkActionKind::Movie, "application/x-shockwave-flash"},
      {"Video", "(x) << /F (song.m4a) >>", LinkActionKind::Sound, nullptr},
      {"Sound", "(x) << /F (song.bin) >>", LinkActionKind::Sound, nullptr},
      {"Video", "(film.mov) << /UF (y) >>", LinkActionKind::Movie, nullptr},
      {"3D", "(x) << /F (model.u3d) >>", LinkActionKind::Unknown, nullptr},
      {"3D", "(x) 5 (y) << /F (z.zip) >>", LinkActionKind::SlideImages, "application/vnd.velto.zip-slideshow"},
  };
  for (const Case& c : cases) {
    const Object content = objects.parse("<< /Configurations [<< /Subtype /" + std::string(c.contentType) +
                                         " >>] /Assets << /Names [" + c.asset + "] >> >>");
    auto action = parseRichMediaContent(content, Ref{3, 0});
    if (c.kind == LinkActionKind::Unknown) {
      EXPECT_EQ(action, nullptr) << c.asset;
      continue;
    }
    ASSERT_TRUE(action) << c.asset;
    EXPECT_EQ(action->getKind(), c.kind) << c.asset;
    if (c.mime) {
      // Slide shows are not LinkMedia, so the cast gives null for them and the other branch is
      // taken. A new row with a type must therefore yield one of these two classes.
      const auto* media = dynamic_cast<const LinkMedia*>(action.get());
      const MultimediaFile* file =
          media ? media->getMediaFile() : static_cast<const LinkSlideImages*>(action.get())->getMediaFile();
      EXPECT_EQ(*file->getMimeType(), c.mime) << c.asset;
    }
  }
  // Neither the asset nor its file has an extension here, so the embedded stream's own type
  // decides, and audio/mpeg overrules the Video subtype of the content.
  const int audio = objects.stream("/Subtype /audio#2Fmpeg", "ID3");
  auto sound = parseRichMediaContent(
      objects.parse("<< /Subtype /Video /Assets << /Names [(a) << /EF << /F " + ref(audio) + " >> >>] >> >>"),
      Ref{3, 0});
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->getKind(), LinkActionKind::Sound);
  // A sound from rich media has window type 2, while parseSoundAction gives 3.
  EXPECT_EQ(static_cast<LinkSound*>(sound.get())->getWindowType(), 2);
  EXPECT_EQ(static_cast<LinkSound*>(sound.get())->getAnnotRef(), (Ref{3, 0}));
}

}  // namespace
