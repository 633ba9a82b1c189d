// The note records one at a time, the class definitions and the validation of notes against them.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "engine/core/crypto/base64.h"
#include "notes_test_support.h"

using notes_test::FixedClock;

namespace {

// Built from the byte range, so a zero byte in the data would not end the text.
std::string decoded(const std::string& base64) {
  const std::vector<std::uint8_t> bytes = base64Decode(base64);
  return {bytes.begin(), bytes.end()};
}

}  // namespace

TEST(TalkRecords, GuidsAndTimeStamps) {
  // Upper-case hex digits only, without the braces and dashes of the usual GUID notation.
  const QRegularExpression hex(QStringLiteral("^[0-9A-F]{32}$"));
  const QString a = NewGuidString();
  EXPECT_TRUE(hex.match(a).hasMatch()) << a.toStdString();
  EXPECT_NE(a, NewGuidString());
  FixedClock clock;
  // The clock has to exist before the note, which takes its stamp on construction. The 17 digits
  // run from year to millisecond with padding: 9:05:03 and 42 ms end in "090503042".
  EXPECT_EQ(CTalk().tstamp, "20150307090503042");
}

TEST(TalkRecords, ContentAndAppearanceRenewTheStampOnlyWhenTheyChange) {
  FixedClock clock;
  // No inputs, so there is no element name to store the text under. SetContent without a name,
  // "note" and the empty name all lead to the same text.
  CTalkClass bare;
  CTalk talk(&bare);
  EXPECT_EQ(talk.SetContent("hello"), 1);
  EXPECT_EQ(talk.GetContent("note"), "hello") << "a class without inputs keeps its text under \"note\"";
  EXPECT_EQ(talk.GetContent(""), "hello");

  const QString before = talk.tstamp;
  // Time moves before each call that must not stamp. If the clock stood still, a renewed stamp
  // would look the same as a kept one and the check would prove nothing.
  FixedClock::advance();
  EXPECT_EQ(talk.SetContent("hello"), 0);
  EXPECT_EQ(talk.tstamp, before);
  EXPECT_EQ(talk.SetContent("changed"), 1);
  EXPECT_NE(talk.tstamp, before);

  const std::string record = notes_test::stickyRecord(1);
  EXPECT_EQ(talk.SetAppearance(1, record), 1);
  const QString stamped = talk.tstamp;
  FixedClock::advance();
  // The page follows the call, but only a changed record counts as a change: the result is 0 and
  // the stamp stays, although the page went from 1 to 4.
  EXPECT_EQ(talk.SetAppearance(4, record), 0);
  EXPECT_EQ(talk.appearance->page, 4);
  EXPECT_EQ(talk.tstamp, stamped);
  // With no record given, only the page moves; the data stored before stays, as the last check
  // shows.
  EXPECT_EQ(talk.SetAppearance(5, std::nullopt), 0);
  EXPECT_EQ(talk.appearance->page, 5);
  EXPECT_EQ(decoded(talk.appearance->data), record);
}

TEST(TalkRecords, AppearanceXmlDeclarations) {
  const std::string body = notes_test::stickyRecord(2);
  // The declaration GetAppearanceXML is expected to supply when the record names no encoding of
  // its own.
  const std::string eucKr = "<?xml version=\"1.0\" encoding=\"EUC-KR\"?>";
  // In order: a missing declaration is added, one without an encoding is replaced, one with an
  // encoding is kept as it is, and everything from a zero byte on is dropped.
  const struct {
    std::string stored;
    std::string expected;
  } cases[] = {
      {body, eucKr + body},
      {"<?xml version=\"1.0\"?>" + body, eucKr + body},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body},
      {body + std::string(1, '\0') + "tail", eucKr + body},
  };
  for (const auto& c : cases) {
    CTalk talk;
    talk.appearance.emplace();
    // The span takes its length from size(), so the zero byte and the "tail" of the last case
    // really get into the data. A plain C string would stop before them and leave that case
    // untested.
    talk.appearance->data =
        base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(c.stored.data()), c.stored.size()));
    EXPECT_EQ(talk.GetAppearanceXML(), c.expected);
  }
  CTalk none;
  EXPECT_EQ(none.GetAppearanceXML(), "");
  // A note starts without an appearance, so it has to be created before its data can be set. Both
  // states, no appearance and undecodable data, give an empty text.
  none.appearance.emplace();
  none.appearance->data = "!!!";
  EXPECT_EQ(none.GetAppearanceXML(), "") << "data that does not decode";
}

TEST(TalkRecords, TalkerPropertiesAndClone) {
  CTalker talker;
  talker.volumeId = "1234ABCD";
  EXPECT_EQ(talker.SetProperty("nm", "Kim"), 1);
  // Setting the same value again still returns 1. SetContent differs here: it returns 0 when
  // nothing changes.
  EXPECT_EQ(talker.SetProperty("nm", "Kim"), 1);
  EXPECT_EQ(talker.GetProperty("NM"), "") << "keys compare exactly";
  // The original is changed after the copy, which shows that the two do not share their
  // properties.
  const CTalker copy = talker.Clone();
  talker.SetProperty("nm", "Lee");
  EXPECT_EQ(copy.GetProperty("nm"), "Kim");
  EXPECT_EQ(copy.volumeId, "1234ABCD");
}

TEST(TalkClasses, ReadingDefinitions) {
  auto cls = notes_test::classOf(notes_test::kMemoClass);
  EXPECT_EQ(cls->sq, "C1");
  EXPECT_EQ(cls->nm, "Memo");
  EXPECT_TRUE(cls->use);
  ASSERT_EQ(cls->inputs.size(), 2u);
  // Attributes that are left out read as 0 and false: "tag" names neither a size nor a duty to
  // fill it.
  EXPECT_EQ(cls->inputs[0]->size, 10);
  EXPECT_TRUE(cls->inputs[0]->mandatory);
  EXPECT_EQ(cls->inputs[1]->size, 0);
  EXPECT_FALSE(cls->inputs[1]->mandatory);

  // The words for yes are accepted in different cases, but "1" is not one of them, and a missing
  // attribute means no.
  const struct {
    const char* attribute;
    bool expected;
  } flags[] = {{" needLogin=\"Y\"", true},  {" needLogin=\"yes\"", true}, {" needLogin=\"TRUE\"", true},
               {" needLogin=\"N\"", false}, {" needLogin=\"1\"", false},  {"", false}};
  for (const auto& f : flags) {
    EXPECT_EQ(notes_test::classOf(std::string("<TalkClass") + f.attribute + "/>")->needLogin, f.expected)
        << f.attribute;
  }

  // Inputs are rebuilt, never merged; items come in order.
  const std::string reply =
      "<?xml version=\"1.0\"?><TalkClass sq=\"C1\"><details><detail elementNm=\"a\">"
      "<enum><item sq=\"1\" nm=\"One\" val=\"1\"/><item sq=\"2\" nm=\"Two\" val=\"2\"/></enum></detail>"
      "<!-- between --><detail elementNm=\"b\"/></details></TalkClass>";
  // The result is the number of inputs read.
  EXPECT_EQ(cls->ParseSchemeReply(reply), 2);
  ASSERT_EQ(cls->inputs.size(), 2u);
  EXPECT_EQ(cls->inputs[0]->elementNm, "a");
  EXPECT_EQ(cls->inputs[1]->elementNm, "b");
  ASSERT_EQ(cls->inputs[0]->items.size(), 2u);
  EXPECT_EQ(cls->inputs[0]->items[1]->nm, "Two");

  // Text that cannot be parsed gives -1, a well-formed reply without a class gives 0. Both keep
  // the inputs.
  EXPECT_EQ(cls->ParseSchemeReply("not xml"), -1);
  EXPECT_EQ(cls->ParseSchemeReply("<Other/>"), 0);
  EXPECT_EQ(cls->inputs.size(), 2u) << "a reply without a class keeps the inputs";
  // Also 0, but this reply does hold the class and defines no inputs, so the old ones are removed.
  // The result alone does not tell this case from the one before.
  EXPECT_EQ(cls->ParseSchemeReply("<TalkClass sq=\"C1\"/>"), 0);
  EXPECT_TRUE(cls->inputs.empty());
}

TEST(TalkClasses, Validation) {
  FixedClock clock;
  auto cls = notes_test::classOf(notes_test::kMemoClass);
  CTalkClient client;
  // The class has moved into the client, so cls is empty from here on and memo is the way to reach
  // it.
  CTalkClass* memo = client.AddClass(std::move(cls));

  CTalk* top = client.AddTalk(memo);
  EXPECT_EQ(top->Validate(false), talk_valid::kIncomplete) << "a top-level note needs an appearance";
  CTalk* reply = client.AddTalk(memo, top);
  reply->SetContent("fine", "memo");
  EXPECT_EQ(reply->Validate(false), talk_valid::kValid) << "a reply needs none";

  top->SetAppearance(1, notes_test::stickyRecord(1));
  // With the appearance in place, the check gets as far as the mandatory "memo", which has no text
  // yet.
  EXPECT_EQ(top->Validate(false), talk_valid::kEmptyMandatory);
  const QString stamp = top->tstamp;
  FixedClock::advance();
  // With repair, the empty mandatory field gets a single blank. That is a change of content, so
  // the stamp is renewed too, and the clock was advanced to make this visible.
  EXPECT_EQ(top->Validate(true), talk_valid::kValid);
  EXPECT_EQ(top->GetContent("memo"), " ");
  EXPECT_NE(top->tstamp, stamp);

  // No size is no limit; a cut never splits a surrogate pair.
  const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
  top->SetContent(QString(200, u'x'), "tag");
  // Nine digits and the pair make 11 units against a size of 10. A cut at 10 would keep half of
  // the pair, so the repair goes back to 9.
  top->SetContent("123456789" + clef, "memo");
  EXPECT_EQ(top->Validate(false), talk_valid::kTooLong);
  EXPECT_EQ(top->Validate(true), talk_valid::kValid);
  EXPECT_EQ(top->GetContent("memo"), "123456789");
  EXPECT_EQ(top->GetContent("tag").size(), 200);

  // Made without a client, so nobody gave it a talker; AddTalk does that for the notes above. The
  // next note has talker and appearance but no class, and is just as incomplete.
  CTalk orphan(memo);
  orphan.appearance.emplace();
  EXPECT_EQ(orphan.Validate(false), talk_valid::kIncomplete) << "no talker";
  CTalk classless;
  classless.talker.emplace();
  classless.appearance.emplace();
  EXPECT_EQ(classless.Validate(false), talk_valid::kIncomplete);
}

TEST(TalkClasses, ValidationStopsAtTheFirstFailingNote) {
  FixedClock clock;
  CTalkClient client;
  CTalkClass* memo = client.AddClass(notes_test::classOf(notes_test::kMemoClass));
  // The first note has no appearance, a fault that repair cannot mend. The second could be
  // repaired, but the run has to end before reaching it.
  CTalk* first = client.AddTalk(memo);
  CTalk* second = client.AddTalk(memo);
  second->SetAppearance(1, notes_test::stickyRecord(1));
  EXPECT_EQ(client.ValidateTalks(), talk_valid::kIncomplete);
  EXPECT_EQ(second->GetContent("memo"), "") << "not repaired in that run";
  // Now both notes can be repaired, and one run fills the mandatory field of each.
  first->SetAppearance(1, notes_test::stickyRecord(1));
  EXPECT_EQ(client.ValidateTalks(), talk_valid::kValid);
  EXPECT_EQ(first->GetContent("memo"), " ");
  EXPECT_EQ(second->GetContent("memo"), " ");
  // Takes the place of the client's default flags and turns repair off: the emptied field is now
  // reported instead of being filled with a blank.
  client.flags = 1;
  second->SetContent("", "memo");
  EXPECT_EQ(client.ValidateTalks(), talk_valid::kEmptyMandatory) << "without repair";
}
