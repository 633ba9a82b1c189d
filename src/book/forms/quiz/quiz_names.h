#pragma once

#include <QString>

// The naming convention that turns form fields of quiz books into questions, answers, groups and scores. Names are
// full field names as text. A question field is "<group>...<name>.Q"; its answer is the field "<name>.A" or the
// fields "<name>.A.1", "<name>.A.2" and so on; a group is a name prefix whose score goes into "<prefix>.SCORE".
namespace quiz_names {

inline const QString kPrefix = QStringLiteral("DADAVUDED_");
// Fields of this prefix join a group when one of their widgets meets the group's ".AREA" field.
inline const QString kAreaMemberPrefix = QStringLiteral("DADAVUDED_QA_");

bool IsQuizName(const QString& name);
bool IsQuestionName(const QString& name);
// Whether the field's widgets become quiz widgets: a question, a single answer or one of several answers.
bool IsQuizWidgetName(const QString& name);
// "<name>.Q" gives "<name>.A": the single answer's name, and the prefix of several answers.
QString AnswerPrefixOf(const QString& questionName);
// The question that an answer field belongs to; empty for a name that is neither answer nor question.
QString QuestionNameOf(const QString& answerName);
// The answer name with ".A" replaced by suffix (".COLOR", ".WIDTH", ".Q"), or empty when it holds no ".A".
QString SiblingOfAnswer(const QString& answerName, const QString& suffix);

}  // namespace quiz_names
