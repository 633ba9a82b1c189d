/*
 * Turns a group's counted points into score text. Format derives the final score, perfect score
 * and rate, then fills the placeholders, passing fractional values through Number. Neither
 * function keeps state between calls.
 */
#include "book/forms/quiz/score_text.h"

#include <array>
#include <charconv>
#include <string_view>

namespace score_text {

QString Number(double value) {
  std::array<char, 64> digits{};
  const auto [end, error] =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, 2);
  if (error != std::errc()) return QStringLiteral("0");
  // Two fixed decimals put a point in every finite value, so the stripping cannot eat whole
  // digits: 100.00 becomes "100." and then "100".
  std::string_view text(digits.data(), static_cast<std::size_t>(end - digits.data()));
  while (text.ends_with('0')) text.remove_suffix(1);
  if (text.ends_with('.')) text.remove_suffix(1);
  // A tiny negative such as -0.001 rounds to "-0.00" and is stripped to "-0".
  if (text == "-0") text = "0";
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString Format(const QString& format, const QuizScore& score, double perfectScore) {
  double final = score.score - score.deduction;
  double perfect = score.perfect;
  if (perfectScore > 0) {
    // Rescaled to the book's own perfect score; a group that counted no points scores 0.
    final = perfect != 0 ? perfectScore * final / perfect : 0;
    perfect = perfectScore;
  }
  // With score 8, deduction 1, perfect 10 and perfectScore 100, final is 70 and the rate 70.
  const double rate = perfect > 0 ? final * 100 / perfect : 0;
  QString text = format;
  text.replace(QStringLiteral("<S>"), Number(final));
  text.replace(QStringLiteral("<SC>"), Number(score.score));
  text.replace(QStringLiteral("<SW>"), Number(score.deduction));
  text.replace(QStringLiteral("<C>"), QString::number(score.right));
  text.replace(QStringLiteral("<W>"), QString::number(score.wrong));
  text.replace(QStringLiteral("<T>"), QString::number(score.questions));
  text.replace(QStringLiteral("<R>"), Number(rate));
  text.replace(QStringLiteral("<P>"), Number(perfect));
  return text;
}

}  // namespace score_text
