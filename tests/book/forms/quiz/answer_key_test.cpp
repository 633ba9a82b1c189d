/*
 * Checks how quiz answers are judged, how quiz widgets are named and how a score is written out.
 * Judging compares a key, whose parts are separated by "^", with one answer or with a list that
 * has one entry per field, under the kind and switches in JudgeOptions. The name functions derive
 * a question's or sibling's name from an answer's name by its suffix. The score tests fill a
 * QuizScore and expand the tags of a format string.
 */
#include "book/forms/quiz/answer_key.h"

#include <gtest/gtest.h>

#include "book/forms/quiz/quiz_names.h"
#include "book/forms/quiz/score_text.h"

namespace {

using answer_key::JudgeOptions;

// One key and one answer, with the two options that decide how they are compared and the expected
// verdict.
struct SingleCase {
  const char16_t* key;
  const char16_t* value;
  QuizKind kind;
  bool ignoreCase;
  bool right;
};

TEST(AnswerKeyTest, SingleAnswersAgainstTheirKeys) {
  const SingleCase cases[] = {
      // Alternatives of a text key: any of them, in any case, judged by the answer's part before "^".
      {u"a^b^c", u"B", QuizKind::kText, true, true},
      {u"a^b^c", u"b^zzz", QuizKind::kText, true, true},
      {u"a^b^c", u"d", QuizKind::kText, true, false},
      {u"a^b^c", u"B", QuizKind::kText, false, false},
      {u"Seoul", u"seoul", QuizKind::kText, true, true},
      {u"Seoul", u"seoul", QuizKind::kText, false, false},
      // Other kinds compare exactly, whatever the case setting.
      {u"Seoul", u"seoul", QuizKind::kPlain, true, false},
      {u"3", u"3", QuizKind::kPlain, true, true},
  };
  for (const SingleCase& c : cases) {
    // Made anew for each row, so no option carries over from the row before.
    JudgeOptions options;
    options.kind = c.kind;
    options.ignoreCase = c.ignoreCase;
    EXPECT_EQ(answer_key::JudgeSingle(QString::fromUtf16(c.key), QString::fromUtf16(c.value), options), c.right)
        << QString::fromUtf16(c.key).toStdString() << " / " << QString::fromUtf16(c.value).toStdString();
  }
}

TEST(AnswerKeyTest, SeveralAnswersJoinedOrMatchedAsASet) {
  JudgeOptions check;
  check.kind = QuizKind::kCheck;
  // No entry and an empty entry both count as unanswered, so this key is met when nothing at all
  // was chosen.
  EXPECT_TRUE(answer_key::JudgeSeveral(u"__NOTHING__"_qs, {std::nullopt, QString()}, check));
  EXPECT_FALSE(answer_key::JudgeSeveral(u"__NOTHING__"_qs, {u"x"_qs, std::nullopt}, check));
  // The answers given are joined with "^" in field order, leaving out the missing one, which makes
  // "x^z". The comparison is with that joined text, so the key "z^x" fails below.
  EXPECT_TRUE(answer_key::JudgeSeveral(u"x^z"_qs, {u"x"_qs, std::nullopt, u"z"_qs}, check));
  EXPECT_FALSE(answer_key::JudgeSeveral(u"z^x"_qs, {u"x"_qs, std::nullopt, u"z"_qs}, check));

  JudgeOptions unordered;
  unordered.kind = QuizKind::kMultiText;
  unordered.ignoreOrder = true;
  // Each part of the key answers one field only.
  EXPECT_FALSE(answer_key::JudgeSeveral(u"cat^dog"_qs, {u"cat"_qs, u"cat"_qs}, unordered));
  // ignoreCase is not set here, yet "Cat" matches: ignoring case is the default. Two equal parts
  // can serve two equal answers.
  EXPECT_TRUE(answer_key::JudgeSeveral(u"cat^cat"_qs, {u"Cat"_qs, u"cat"_qs}, unordered));
  // The key may have more parts than there are fields; owl is simply left over. An empty answer,
  // as in the next check, matches no part.
  EXPECT_TRUE(answer_key::JudgeSeveral(u"dog^cat^owl"_qs, {u"cat"_qs, u"dog"_qs}, unordered));
  EXPECT_FALSE(answer_key::JudgeSeveral(u"cat^dog"_qs, {u"cat"_qs, QString()}, unordered));

  JudgeOptions ordered;
  ordered.kind = QuizKind::kMultiText;
  // Without ignoreOrder the first field is held against the first part and the second against the
  // second, so swapped answers fail.
  EXPECT_TRUE(answer_key::JudgeSeveral(u"cat^dog"_qs, {u"CAT"_qs, u"dog"_qs}, ordered));
  EXPECT_FALSE(answer_key::JudgeSeveral(u"cat^dog"_qs, {u"dog"_qs, u"cat"_qs}, ordered));

  JudgeOptions plain;
  // The default kind is not judged over several fields, so even an identical answer gives false.
  EXPECT_FALSE(answer_key::JudgeSeveral(u"a"_qs, {u"a"_qs}, plain));
}

TEST(AnswerKeyTest, UnknownKeysAreNeverJudged) {
  EXPECT_FALSE(answer_key::IsJudged(u"__unknown__"_qs));
  EXPECT_FALSE(answer_key::IsJudged(QString()));
  // An empty choice can be the right answer, so this key is judged, unlike an unknown or missing
  // one.
  EXPECT_TRUE(answer_key::IsJudged(u"__NOTHING__"_qs));
}

TEST(QuizNamesTest, QuestionsAnswersAndGroups) {
  using namespace quiz_names;
  EXPECT_TRUE(IsQuizWidgetName(u"DADAVUDED_G.1.Q"_qs));
  EXPECT_TRUE(IsQuizWidgetName(u"DADAVUDED_G.1.A"_qs));
  EXPECT_TRUE(IsQuizWidgetName(u"DADAVUDED_G.1.A.2"_qs));
  EXPECT_FALSE(IsQuizWidgetName(u"DADAVUDED_G.SCORE"_qs));
  EXPECT_FALSE(IsQuizWidgetName(u"G.1.Q"_qs));
  // The answer part and its index are both replaced: ".A.2" becomes ".Q", the same question as for
  // ".A".
  EXPECT_EQ(QuestionNameOf(u"DADAVUDED_G.1.A.2"_qs), u"DADAVUDED_G.1.Q"_qs);
  EXPECT_EQ(QuestionNameOf(u"DADAVUDED_G.1.A"_qs), u"DADAVUDED_G.1.Q"_qs);
  // A name that is neither a question nor an answer belongs to no question.
  EXPECT_EQ(QuestionNameOf(u"DADAVUDED_G.SCORE"_qs), QString());
  EXPECT_EQ(AnswerPrefixOf(u"DADAVUDED_G.1.Q"_qs), u"DADAVUDED_G.1.A"_qs);
  EXPECT_EQ(SiblingOfAnswer(u"DADAVUDED_G.1.A"_qs, u".COLOR"_qs), u"DADAVUDED_G.1.COLOR"_qs);
}

TEST(ScoreTextTest, NumbersLoseTrailingZeros) {
  EXPECT_EQ(score_text::Number(2.0), u"2"_qs);
  EXPECT_EQ(score_text::Number(0.0), u"0"_qs);
  EXPECT_EQ(score_text::Number(12.5), u"12.5"_qs);
  // Rounds to two decimals before zeros are dropped: 7.126 becomes 7.13, and 12.50 becomes 12.5.
  EXPECT_EQ(score_text::Number(7.126), u"7.13"_qs);
  EXPECT_EQ(score_text::Number(-1.5), u"-1.5"_qs);
}

TEST(ScoreTextTest, FormatsRescaleToThePerfectScore) {
  QuizScore score;
  score.score = 3;
  score.perfect = 4;
  score.right = 3;
  score.wrong = 1;
  score.deduction = 0.5;
  score.questions = 4;
  // The deduction comes off the score, 3 - 0.5 = 2.5. A perfect score of 0 as the last argument
  // means no rescaling, so the total stays 4.
  EXPECT_EQ(score_text::Format(score_text::kDefaultFormat, score, 0), u"2.5/4  (3/4)"_qs);
  score.deduction = 0;
  // Rescaled to 10, the score is 3 * 10 / 4 = 7.5. The counts in parentheses are not rescaled.
  EXPECT_EQ(score_text::Format(score_text::kDefaultFormat, score, 10), u"7.5/10  (3/4)"_qs);
  EXPECT_EQ(score_text::Format(u"<SC>-<SW> <W> <R>%"_qs, score, 0), u"3-0 1 75%"_qs);
  // Nothing counted: the rescaled score is 0, never a division by zero.
  EXPECT_EQ(score_text::Format(score_text::kDefaultFormat, QuizScore{}, 10), u"0/10  (0/0)"_qs);
  // The percentage has the same zero total to cope with and also gives 0.
  EXPECT_EQ(score_text::Format(u"<R>"_qs, QuizScore{}, 10), u"0"_qs);
}

}  // namespace
