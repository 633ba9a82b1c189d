#pragma once

#include <QString>

// What the action executor asks of a quiz book's quiz manager: to score a group when a form is submitted to a
// "veltotest:" address, and to erase a question's answers when one of its fields resets the form. Each answers the
// number of changes made. Only quiz books hand their executor one.
class ActionQuiz {
 public:
  virtual ~ActionQuiz() = default;
  // group: the text after "veltotest:".
  virtual int ScoreTest(const QString& group) = 0;
  // prefix: the resetting field's name up to its first "." after the first character, else the whole name.
  virtual int ResetAnswers(const QString& prefix) = 0;
};
