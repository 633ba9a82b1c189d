#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The kinds of question that quiz books name in "DADAVUDED_TYPE"; any other kind, or none, is a single answer
// compared exactly.
enum class QuizKind { kPlain, kText, kMultiText, kCheck, kLine, kColoring, kSpotDifference };

QuizKind QuizKindFromName(const QString& name);

// A question's answer key: one or more values separated by "^". The key "__UNKNOWN__" leaves the question without
// key; "__NOTHING__" stands for an empty answer when answers are joined.
namespace answer_key {

inline const QString kUnknown = QStringLiteral("__UNKNOWN__");
inline const QString kNothing = QStringLiteral("__NOTHING__");
inline constexpr QChar kSeparator = u'^';

// Whether answers are judged against the key: not empty and not "__UNKNOWN__" in any case.
bool IsJudged(const QString& key);
QStringList Parts(const QString& key);
QString FirstPart(const QString& key);
// The non-empty values joined by "^", or "__NOTHING__" when none is.
QString Join(const std::vector<QString>& values);

// How the answer fields' values are judged.
struct JudgeOptions {
  QuizKind kind = QuizKind::kPlain;
  bool ignoreCase = true;
  bool ignoreOrder = false;
};

// The one answer field's value against the key.
bool JudgeSingle(const QString& key, const QString& value, const JudgeOptions& options);
// The values of several answer fields, in field order (null for a field without value), against the key.
bool JudgeSeveral(const QString& key, const std::vector<std::optional<QString>>& values, const JudgeOptions& options);

}  // namespace answer_key
