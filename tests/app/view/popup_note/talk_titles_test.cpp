/*
 * Formats talks as one-line titles and fills a tree with them: the stamp is cut to the minute,
 * further lines of text shrink to dots, and missing parts are left out.
 */
#include "app/view/popup_note/talk_titles.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include "../view_fixture.h"
#include "book/net/notes/talk.h"

namespace {

TEST(TalkTitles, ReplyLinesNameTheTalkerTheTimeAndTheFirstLine) {
  CTalkClass memo;
  memo.inputs.push_back(std::make_unique<CTalkInput>());
  memo.inputs.back()->elementNm = QStringLiteral("memo");
  CTalk reply(&memo);
  reply.tstamp = QStringLiteral("20150307090503042");
  reply.SetContent(QStringLiteral("first line\nsecond"));
  // Set again after SetContent, so that the expected time holds whatever that call does to the
  // stamp.
  reply.tstamp = QStringLiteral("20150307090503042");
  EXPECT_EQ(FormatTalkLine(reply), "[2015-03-07 09:05] first line...");
  reply.talker.emplace();
  reply.talker->SetProperty(QStringLiteral("nm"), QStringLiteral("Kim"));
  reply.SetContent(QStringLiteral("only"));
  reply.tstamp = QStringLiteral("20150307090503042");
  EXPECT_EQ(FormatTalkLine(reply), "[Kim] [2015-03-07 09:05] only");
  CTalk plain;
  plain.tstamp = QStringLiteral("20150307090503042");
  EXPECT_EQ(FormatTalkLine(plain), "[2015-03-07 09:05]") << "no input, no text";

  viewtest::ensureApplication();
  QTreeWidget tree;
  std::vector<CTalk*> replies = {&reply, &plain, &reply};
  EXPECT_EQ(FillTalkTree(replies, tree, nullptr), 2) << "a reply met twice goes in once";
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  // Items keep the order of the list, and each carries its talk as a plain pointer, so the talks
  // must outlive the tree's use.
  EXPECT_EQ(tree.topLevelItem(1)->data(0, Qt::UserRole).value<void*>(), &plain);
}

}  // namespace
