/*
 * Holds what the kinds of quiz widget share: the data read from field and annotation at
 * construction, the mark, and the way from an answer to its question and key. The base class takes
 * no input and makes no control; derived widgets override those methods. The setters and getters
 * of the mark take the manager's lock themselves, while CopyMark relies on its caller for it.
 * ShowCorrectAnswer starts from either a question or an answer, reads the key from the question
 * and writes it into the answer fields.
 */
#include "book/forms/quiz/quiz_widget.h"

#include <QStringList>

#include "book/annots/list/annot_list.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/forms/quiz/quiz_names.h"
#include "book/forms/quiz/quiz_page_window.h"

CVeltoTestWidget::CVeltoTestWidget(CVeltoTestManager& manager, const QuizWidgetSource& source)
    : manager_(manager),
      question_(source.question),
      kind_(QuizKindFromName(source.kindName)),
      kindName_(source.kindName),
      name_(source.name),
      fieldType_(source.fieldType),
      field_(source.field),
      widget_(source.widget),
      objNum_(source.objNum),
      page_(source.page) {
  const QuizFieldReads& reads = manager.Reads();
  if (question_) {
    // Any result but 0 turns this on, while automatic checking below needs exactly 1.
    showCorrect_ = reads.GetBoolSetting(field_, "DADAVUDED_SHOW_CORRECT_ANSWER") != 0;
    autoCheck_ = reads.GetBoolSetting(field_, "DADAVUDED_AUTO_CHECK_ANSWER") == 1;
  }
  checkStyle_ = reads.GetButtonStyle(field_, widget_);
  // When the entry cannot be found the callback's results are missing: rectangle and alignment
  // keep their initial values and no box is hidden.
  manager.WithEntry(page_, objNum_, [&](CPDFAnnotList& list, int i) {
    list.GetRect(i, rect_.x1, rect_.y1, rect_.x2, rect_.y2, false);
    alignment_ = list.GetAlignment(i);
    // The question's box is drawn by its marks, not by the page.
    if (question_) list.SetHiddenFlag(i, true);
  });
  repaint_ = rect_;
  // These parts of the mark stay the same from here on; CopyMark adds the current state and text
  // to them.
  look_.question = question_;
  look_.kind = kind_;
  look_.checkStyle = checkStyle_;
}

CVeltoTestWidget::~CVeltoTestWidget() = default;

int CVeltoTestWidget::OnLButtonDown(QuizPageWindow&, int, int) { return kNotHandled; }

QuizColoringEditor* CVeltoTestWidget::CreateControl(QuizPageWindow&) { return nullptr; }

int CVeltoTestWidget::OnControlNotify(QuizColoringEditor&) { return 0; }

void CVeltoTestWidget::ResetAnswer() { SetMark(-1, {}); }

int CVeltoTestWidget::State() const {
  std::lock_guard lock(manager_.MarkLock());
  return state_;
}

QString CVeltoTestWidget::AnswerText() const {
  std::lock_guard lock(manager_.MarkLock());
  return answerText_;
}

// State and text change under one lock, so a render thread cannot copy the new state with the old
// text.
void CVeltoTestWidget::SetMark(int state, const QString& text) {
  std::lock_guard lock(manager_.MarkLock());
  state_ = state;
  answerText_ = text;
}

// The answer text stays as it was; SetMark changes both together.
void CVeltoTestWidget::SetState(int state) {
  std::lock_guard lock(manager_.MarkLock());
  state_ = state;
}

// The lock is a plain std::mutex that the caller already holds. Taking it again here, or calling
// State or AnswerText, would lock it twice in one thread.
QuizMark CVeltoTestWidget::CopyMark() const {
  QuizMark mark = look_;
  mark.state = state_;
  mark.text = answerText_;
  return mark;
}

// The components must lie within 0 to 1, or QColor gets values outside its range. 0.5 gives 127.
QColor CVeltoTestWidget::ColourOf(double r, double g, double b) {
  return QColor(static_cast<int>(r * 255), static_cast<int>(g * 255), static_cast<int>(b * 255));
}

// The rectangle only grows, and the corners given must be ordered.
void CVeltoTestWidget::CoverInRepaint(const DRect& rect) {
  repaint_.x1 = std::min(repaint_.x1, rect.x1);
  repaint_.y1 = std::min(repaint_.y1, rect.y1);
  repaint_.x2 = std::max(repaint_.x2, rect.x2);
  repaint_.y2 = std::max(repaint_.y2, rect.y2);
}

// The result is null when the name leads to no question, when the question's field does not exist
// or when that field has no quiz widget.
CVeltoTestWidget* CVeltoTestWidget::GetQuestionWidget(CVeltoTestManager& manager) const {
  if (question_) return const_cast<CVeltoTestWidget*>(this);
  const QString questionName = quiz_names::QuestionNameOf(name_);
  if (questionName.isEmpty()) return nullptr;
  const int field = manager.Fields().FindByName(questionName);
  return field >= 0 ? manager.FindFieldWidget(field) : nullptr;
}

int CVeltoTestWidget::ShowCorrectAnswer(CVeltoTestManager& manager) {
  const CVeltoTestWidget* question = GetQuestionWidget(manager);
  if (!question || question->Kind() == QuizKind::kColoring) return 0;
  const QuizFieldReads& reads = manager.Reads();
  const QString key = reads.GetWidgetExportValue(question->Field(), 0).value_or(QString());
  // Without a known key the answer fields stay untouched.
  if (key.isEmpty() || key == answer_key::kUnknown) return 0;
  const QuizKind kind = question->Kind();
  const QString prefix = quiz_names::AnswerPrefixOf(question->FullName());
  const int single = manager.Fields().FindByName(prefix);
  if (single >= 0) {
    if (kind == QuizKind::kLine) {
      int option = -1;
      // The first option whose export value equals the key is taken; option stays -1 when none
      // does.
      for (int k = 0; k < manager.Fields().GetOptionCount(single); ++k) {
        if (TakePDFTextString(manager.Fields().GetOptionExportValue(single, k)) == key) {
          option = k;
          break;
        }
      }
      const int written = manager.Fields().SetSelectedIndex(single, option);
      // The cast gives null both for a missing widget and for one of another class, and then only
      // the field changes.
      if (auto* line = dynamic_cast<CPairLineWidget*>(manager.FindFieldWidget(single))) {
        line->SetChosenTarget(option);
        // The line runs out to its target: the page images under all of it show the old one.
        manager.InvalidateWidget(*line);
      }
      return written;
    }
    // A text key with separators is cut to its first part; the other kinds get the whole key.
    const QString shown =
        kind == QuizKind::kText && key.contains(answer_key::kSeparator) ? answer_key::FirstPart(key) : key;
    return manager.WriteValue(single, shown);
  }
  const QStringList parts = answer_key::Parts(key);
  const std::vector<int> answers = manager.AnswerFields(*question);
  int written = 0;
  if (kind == QuizKind::kCheck) {
    // A field is written with its own export value when that is among the key's parts; the other
    // fields are not written.
    for (int f : answers) {
      const std::optional<QString> exportValue = reads.GetWidgetExportValue(f, 0);
      if (exportValue && parts.contains(*exportValue)) written += manager.WriteValue(f, *exportValue);
    }
  } else if (kind == QuizKind::kMultiText) {
    // Parts and fields pair up by position until the shorter list ends: with two parts and three
    // fields, the third field keeps its value.
    for (std::size_t i = 0; i < answers.size() && i < static_cast<std::size_t>(parts.size()); ++i) {
      written += manager.WriteValue(answers[i], parts[static_cast<qsizetype>(i)]);
    }
  }
  return written;
}
