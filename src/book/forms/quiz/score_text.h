#pragma once

#include <QString>

// What scoring a group counted, and the text written into its score field.
struct QuizScore {
  double score = 0;      // points of the right answers
  double deduction = 0;  // points taken off for wrong answers
  double perfect = 0;    // points of every counted question
  int right = 0;
  int wrong = 0;
  int questions = 0;
};

namespace score_text {

inline const QString kDefaultFormat = QStringLiteral("<S>/<P>  (<C>/<T>)");

// Two decimals without trailing zeros or point: 2.0 is "2", 12.5 "12.5". Never the locale's digits.
QString Number(double value);
// The format with its placeholders replaced: <S> the final score (rescaled to perfectScore when that is positive;
// 0 when nothing was counted), <SC> the score before deduction, <SW> the deduction, <C>, <W>, <T> the right, wrong
// and question counts, <R> the rate in percent and <P> the perfect score.
QString Format(const QString& format, const QuizScore& score, double perfectScore);

}  // namespace score_text
