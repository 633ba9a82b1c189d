/*
 * Compares the values of answer fields with a question's key, in a way chosen by the kind of
 * question. The functions keep no state and build on splitting and joining at the separator.
 * Neither judging function checks for a missing key, so IsJudged has to be asked first.
 */
#include "book/forms/quiz/answer_key.h"

#include <algorithm>

// The names are matched with their case, so "text" gives kPlain.
QuizKind QuizKindFromName(const QString& name) {
  if (name == u"Text") return QuizKind::kText;
  if (name == u"MultiText") return QuizKind::kMultiText;
  if (name == u"Check") return QuizKind::kCheck;
  if (name == u"Line") return QuizKind::kLine;
  if (name == u"Coloring") return QuizKind::kColoring;
  if (name == u"SpotDifference") return QuizKind::kSpotDifference;
  return QuizKind::kPlain;
}

namespace answer_key {

namespace {

Qt::CaseSensitivity Sensitivity(bool ignoreCase) { return ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive; }

QString Folded(const QString& text, bool ignoreCase) { return ignoreCase ? text.toLower() : text; }

// Every value found among the key's parts, each part used once; a missing or empty value is wrong.
bool EachValueInParts(const QString& key, const std::vector<std::optional<QString>>& values, bool ignoreCase) {
  QStringList parts = Parts(key);
  for (QString& part : parts) part = Folded(part, ignoreCase);
  for (const std::optional<QString>& value : values) {
    if (!value || value->isEmpty()) return false;
    const auto found = std::find(parts.begin(), parts.end(), Folded(*value, ignoreCase));
    if (found == parts.end()) return false;
    // Taking the part out keeps one part from serving two values: against "a^b", the values "a"
    // and "a" fail at the second.
    parts.erase(found);
  }
  return true;
}

}  // namespace

bool IsJudged(const QString& key) { return !key.isEmpty() && key.compare(kUnknown, Qt::CaseInsensitive) != 0; }

QStringList Parts(const QString& key) { return key.split(kSeparator); }

QString FirstPart(const QString& key) { return key.section(kSeparator, 0, 0); }

QString Join(const std::vector<QString>& values) {
  QStringList present;
  // Empty values leave no gap: "a", "" and "c" join to "a^c".
  for (const QString& value : values) {
    if (!value.isEmpty()) present.append(value);
  }
  return present.isEmpty() ? kNothing : present.join(kSeparator);
}

bool JudgeSingle(const QString& key, const QString& value, const JudgeOptions& options) {
  // Kinds other than kText compare with case, whatever ignoreCase says.
  if (options.kind != QuizKind::kText) return value == key;
  if (!key.contains(kSeparator)) return value.compare(key, Sensitivity(options.ignoreCase)) == 0;
  // The answer's part before its first "^" is one of the key's alternatives.
  const QString answer = Folded(FirstPart(value), options.ignoreCase);
  const QStringList parts = Parts(key);
  // With the key "red^blue", the value "Blue^x" is right when case is ignored.
  return std::any_of(parts.begin(), parts.end(),
                     [&](const QString& part) { return Folded(part, options.ignoreCase) == answer; });
}

bool JudgeSeveral(const QString& key, const std::vector<std::optional<QString>>& values, const JudgeOptions& options) {
  std::vector<QString> present;
  for (const std::optional<QString>& value : values) present.push_back(value.value_or(QString()));
  switch (options.kind) {
    case QuizKind::kCheck:
      // Boxes without a value drop out, so "1", null and "3" match the key "1^3", and no value at
      // all matches "__NOTHING__".
      return Join(present) == key;
    case QuizKind::kMultiText:
      // The original values are passed, not present, because a missing one counts as wrong here.
      if (options.ignoreOrder) return EachValueInParts(key, values, options.ignoreCase);
      return Join(present).compare(key, Sensitivity(options.ignoreCase)) == 0;
    default:
      return false;
  }
}

}  // namespace answer_key
