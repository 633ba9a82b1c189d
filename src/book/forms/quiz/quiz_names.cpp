/*
 * Sorts quiz field names by their beginnings and endings and builds the related names from them,
 * by case-sensitive text comparison alone. No function looks up whether a field of the resulting
 * name exists.
 */
#include "book/forms/quiz/quiz_names.h"

namespace quiz_names {

namespace {
const QString kQuestionEnd = QStringLiteral(".Q");
const QString kAnswerEnd = QStringLiteral(".A");
const QString kAnswerInside = QStringLiteral(".A.");
}  // namespace

bool IsQuizName(const QString& name) { return name.startsWith(kPrefix); }

bool IsQuestionName(const QString& name) { return name.endsWith(kQuestionEnd); }

bool IsQuizWidgetName(const QString& name) {
  return IsQuizName(name) &&
         (name.endsWith(kQuestionEnd) || name.endsWith(kAnswerEnd) || name.indexOf(kAnswerInside, 1) > 0);
}

QString AnswerPrefixOf(const QString& questionName) {
  if (!questionName.endsWith(kQuestionEnd)) return questionName;
  return questionName.left(questionName.size() - kQuestionEnd.size()) + kAnswerEnd;
}

QString QuestionNameOf(const QString& answerName) {
  if (answerName.endsWith(kQuestionEnd)) return answerName;
  if (answerName.endsWith(kAnswerEnd)) return answerName.left(answerName.size() - kAnswerEnd.size()) + kQuestionEnd;
  const qsizetype inside = answerName.indexOf(kAnswerInside, 1);
  // Whatever follows the first inner ".A." is dropped, so "x.A.1" and "x.A.2" both give "x.Q".
  if (inside > 0) return answerName.left(inside) + kQuestionEnd;
  return {};
}

QString SiblingOfAnswer(const QString& answerName, const QString& suffix) {
  // The last ".A" is replaced and the text after it stays: with ".COLOR", "x.A" gives "x.COLOR"
  // and "x.A.2" gives "x.COLOR.2".
  const qsizetype at = answerName.lastIndexOf(kAnswerEnd);
  if (at < 0) return {};
  QString sibling = answerName;
  sibling.replace(at, kAnswerEnd.size(), suffix);
  return sibling;
}

}  // namespace quiz_names
