// Erasing answers and scoring groups of questions.

#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/forms/quiz/quiz_names.h"
#include "book/forms/quiz/score_text.h"

int CVeltoTestManager::EraseValue(int field) {
  // A value that cannot be read counts as empty. Nothing is written then, so the sums of the
  // callers hold only values that were really there.
  if (reads_.Value(field).value_or(QString()).isEmpty()) return 0;
  const QString empty;
  fields_.SetValue(field, &empty);
  return 1;
}

void CVeltoTestManager::ResetFieldWidgets(int field) {
  for (int w = 0; w < fields_.GetWidgetCount(field); ++w) {
    // Widgets of the field for which no quiz widget was made are passed over.
    if (CVeltoTestWidget* widget = FindWidget(fields_.GetWidgetObjNum(field, w))) {
      widget->ResetAnswer();
      InvalidateWidget(*widget);
    }
  }
}

int CVeltoTestManager::ResetQuestion(CVeltoTestWidget& question, bool erase) {
  int erased = EraseValue(question.Field());
  question.ResetAnswer();
  InvalidateWidget(question);
  // The other kinds go on even without erase: their answers keep their values but lose their
  // marks.
  if (!erase && question.Kind() == QuizKind::kColoring) return erased;
  // A field named exactly like the prefix is the single answer. Only without one are the fields
  // that begin with the prefix taken.
  const int single = fields_.FindByName(quiz_names::AnswerPrefixOf(question.FullName()));
  const std::vector<int> answers = single >= 0 ? std::vector<int>{single} : AnswerFields(question);
  for (int f : answers) {
    if (erase) erased += EraseValue(f);
    ResetFieldWidgets(f);
  }
  return erased;
}

int CVeltoTestManager::ResetAnswers(const QString& prefix) {
  int erased = 0;
  for (int f : GetGroupFields(prefix)) {
    erased += EraseValue(f);
    ResetFieldWidgets(f);
  }
  return erased;
}

std::vector<int> CVeltoTestManager::GetGroupFields(const QString& prefix) const {
  return reads_.CollectTestFields(prefix);
}

int CVeltoTestManager::ScoreTest(const QString& prefix) {
  if (prefix.isEmpty()) return 0;
  const int scoreField = fields_.FindByName(prefix + QStringLiteral(".SCORE"));
  QuizScore score;
  for (int f : GetGroupFields(prefix)) {
    if (!quiz_names::IsQuestionName(reads_.Name(f))) continue;
    CVeltoTestWidget* question = FindFieldWidget(f);
    if (!question || !question->IsQuestion() || question->Kind() == QuizKind::kColoring) continue;
    // A question without key is neither judged nor counted.
    if (!answer_key::IsJudged(KeyOf(*question))) continue;
    // Checking comes before the test for a score field, so the questions get their marks even when
    // there is nowhere to write a score.
    const bool right = CheckAnswer(*question) != 0;
    if (scoreField < 0) continue;
    ++score.questions;
    const double points = reads_.GetRealSetting(f, "DADAVUDED_SCORE", 1);
    // Take three judged questions worth 2, 1 and 1: the first right, the second wrong with a
    // deduction of 0.5, the third unanswered. That gives questions 3, perfect 4, score 2, right 1,
    // wrong 1 and deduction 0.5.
    score.perfect += points;
    if (right) {
      ++score.right;
      // Deductions are summed apart from the score; both go to score_text::Format.
      score.score += points;
    } else if (HasAnswer(*question)) {
      ++score.wrong;
      score.deduction += reads_.GetRealSetting(f, "DADAVUDED_DEDUCTION", 0);
    }
  }
  if (scoreField < 0) return 0;
  const QString format = reads_.GetScoreFormat(scoreField).value_or(score_text::kDefaultFormat);
  const double perfectScore = reads_.GetRealSetting(scoreField, "DADAVUDED_PERFECT_SCORE", 0);
  const QString text = score_text::Format(format, score, perfectScore);
  return fields_.SetValue(scoreField, &text) > 0 ? 1 : 0;
}
