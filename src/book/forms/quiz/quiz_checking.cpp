// Judging a question's answers against its key, and the marks that show the outcome.

#include <QStringList>

#include "book/core/strings/pdf_text_string.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/forms/quiz/quiz_names.h"

namespace {

const QString kBlanks = QStringLiteral("\r\n\t ");

// Strips only these four characters and only at the ends: " a b\r\n" gives "a b", and text made of
// nothing else gives an empty string. QString::trimmed would also remove other Unicode spaces.
QString TrimBlanks(const QString& text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && kBlanks.contains(text[begin])) ++begin;
  while (end > begin && kBlanks.contains(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

}  // namespace

// The key is the export value of the question's first widget; it is empty when the field is no
// button or that widget has no on state.
QString CVeltoTestManager::KeyOf(const CVeltoTestWidget& question) const {
  return reads_.GetWidgetExportValue(question.Field(), 0).value_or(QString());
}

answer_key::JudgeOptions CVeltoTestManager::OptionsOf(const CVeltoTestWidget& question) const {
  answer_key::JudgeOptions options;
  options.kind = question.Kind();
  // GetBoolSetting gives -1 for an absent setting, so the two comparisons set different defaults:
  // case is ignored unless the document says false, while order counts unless it says true.
  options.ignoreCase = reads_.GetBoolSetting(question.Field(), "DADAVUDED_ANSWER_IGNORE_CASE") != 0;
  options.ignoreOrder = reads_.GetBoolSetting(question.Field(), "DADAVUDED_ANSWER_IGNORE_ORDER") == 1;
  return options;
}

// Looks for input without judging it. For the two kinds spread over several fields one filled
// field is enough; in the text kinds a value of blanks alone does not count. Colouring questions
// report false whatever their state.
bool CVeltoTestManager::HasAnswer(const CVeltoTestWidget& question) const {
  if (!question.IsQuestion() || question.Kind() == QuizKind::kColoring) return false;
  const QuizKind kind = question.Kind();
  if (kind == QuizKind::kCheck || kind == QuizKind::kMultiText) {
    for (int f : AnswerFields(question)) {
      const QString value = reads_.Value(f).value_or(QString());
      if (kind == QuizKind::kCheck ? !value.isEmpty() : !TrimBlanks(value).isEmpty()) return true;
    }
    return false;
  }
  const int single = fields_.FindByName(quiz_names::AnswerPrefixOf(question.FullName()));
  if (single < 0) return false;
  const QString value = reads_.Value(single).value_or(QString());
  return kind == QuizKind::kText ? !TrimBlanks(value).isEmpty() : !value.isEmpty();
}

// Returns 1 for a right answer and 0 otherwise. A question whose key is not judged also gives 0,
// but its state and marks stay as they were.
int CVeltoTestManager::CheckAnswer(CVeltoTestWidget& question) {
  if (!question.IsQuestion()) return 0;
  const QString key = KeyOf(question);
  if (!answer_key::IsJudged(key)) return 0;
  const answer_key::JudgeOptions options = OptionsOf(question);
  // A field named exactly like the answer prefix makes this a single-answer question; only without
  // one are the fields that begin with the prefix gathered.
  const int single = fields_.FindByName(quiz_names::AnswerPrefixOf(question.FullName()));
  bool right = false;
  std::vector<int> several;
  if (single >= 0) {
    right = answer_key::JudgeSingle(key, reads_.Value(single).value_or(QString()), options);
  } else {
    several = AnswerFields(question);
    std::vector<std::optional<QString>> values;
    // A field without a value still adds an empty entry, so values and fields keep the same
    // positions.
    for (int f : several) values.push_back(reads_.Value(f));
    right = answer_key::JudgeSeveral(key, values, options);
  }
  if (question.ShowsCorrectAnswer()) {
    if (single >= 0) {
      MarkSingleAnswer(single, key, right, options.kind);
    } else {
      MarkSeveralAnswers(several, key, right, options.kind);
    }
  }
  question.SetState(right ? 1 : 0);
  InvalidateWidget(question);
  return right ? 1 : 0;
}

void CVeltoTestManager::MarkSingleAnswer(int field, const QString& key, bool right, QuizKind kind) {
  for (int w = 0; w < fields_.GetWidgetCount(field); ++w) {
    CVeltoTestWidget* answer = FindWidget(fields_.GetWidgetObjNum(field, w));
    if (!answer || answer->IsQuestion()) continue;
    if (kind == QuizKind::kSpotDifference) {
      if (!right) answer->SetMark(0, {});
    } else if (right) {
      answer->SetMark(-1, {});
    } else if (kind == QuizKind::kLine) {
      // Finds the position of the first option whose export value equals the key: for options A, B
      // and C and key C the mark gets target 2.
      int target = 0;
      for (int k = 0; k < fields_.GetOptionCount(field); ++k) {
        if (TakePDFTextString(fields_.GetOptionExportValue(field, k)) == key) {
          target = k;
          break;
        }
      }
      answer->SetMark(target, {});
    } else if (answer->FieldType() == u"Btn") {
      // A button without an export value compares unequal to every key and so gets -1.
      answer->SetMark(reads_.GetWidgetExportValue(field, w) == key ? 1 : -1, {});
    } else if (kind == QuizKind::kText && key.contains(answer_key::kSeparator)) {
      answer->SetMark(0, answer_key::FirstPart(key));
    } else {
      answer->SetMark(0, key);
    }
    InvalidateWidget(*answer);
  }
}

void CVeltoTestManager::MarkSeveralAnswers(const std::vector<int>& fields, const QString& key, bool right,
                                           QuizKind kind) {
  const QStringList parts = answer_key::Parts(key);
  qsizetype nextPart = 0;
  for (int field : fields) {
    QString text;
    // The part advances once per field, not per widget, so all widgets of a field show the same
    // text. With three fields and two parts the third field gets an empty text.
    if (kind == QuizKind::kMultiText && !right && nextPart < parts.size()) text = parts[nextPart++];
    for (int w = 0; w < fields_.GetWidgetCount(field); ++w) {
      CVeltoTestWidget* answer = FindWidget(fields_.GetWidgetObjNum(field, w));
      if (!answer || answer->IsQuestion()) continue;
      if (kind == QuizKind::kCheck) {
        const std::optional<QString> exportValue = reads_.GetWidgetExportValue(field, w);
        // After a wrong answer the boxes named in the key get 1, whether or not they were ticked;
        // the others, and every box after a right answer, get -1.
        answer->SetMark(!right && exportValue && parts.contains(*exportValue) ? 1 : -1, {});
      } else if (kind == QuizKind::kMultiText) {
        answer->SetMark(right ? -1 : 0, right ? QString() : text);
      } else {
        continue;
      }
      InvalidateWidget(*answer);
    }
  }
}
