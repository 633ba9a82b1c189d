#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "book/forms/quiz/answer_key.h"
#include "book/forms/quiz/quiz_field_reads.h"
#include "book/forms/quiz/quiz_widget.h"

class CPDFAnnotList;
class CPDFFormFields;
class QuizBook;

// The quizzes of a quiz book: the quiz widgets made from the specially named fields, the checking of answers
// against their keys, the marks of right and wrong answers, and the scores written into score fields.
//
// Threads: the GUI thread, except DrawPage, which render threads call. The widget table and every widget's mark
// are guarded by the mark lock, which the GUI thread takes whenever it changes them and DrawPage only while it
// copies the marks; DrawPage never holds it together with the annotation list's selection.
class CVeltoTestManager {
 public:
  CVeltoTestManager(QuizBook& book, CPDFAnnotList& annots, CPDFFormFields& fields);
  ~CVeltoTestManager();
  CVeltoTestManager(const CVeltoTestManager&) = delete;
  CVeltoTestManager& operator=(const CVeltoTestManager&) = delete;

  // Builds the widgets of the open document's quiz fields; the number made.
  int Load();
  // Deletes every widget.
  void RemoveAll();
  // The widget of the annotation; with several, the one made last.
  CVeltoTestWidget* FindWidget(int objNum) const;
  int WidgetCount() const;

  // For a question widget: whether the reader has answered.
  bool HasAnswer(const CVeltoTestWidget& question) const;
  // Checks the answer and marks it; non-zero when right, 0 also for a question without key.
  int CheckAnswer(CVeltoTestWidget& question);
  // Empties the question and, when erasing or for a kind but colouring, its answers; the number of values erased.
  int ResetQuestion(CVeltoTestWidget& question, bool erase);
  // Empties every field of the group and forgets its marks; the number of values erased.
  int ResetAnswers(const QString& prefix);
  // Checks every question of the group and writes the score; 1 when the score field was written.
  int ScoreTest(const QString& prefix);
  // The group's field numbers in field order.
  std::vector<int> GetGroupFields(const QString& prefix) const;
  // Records the widget's rectangles for a repaint.
  void InvalidateWidget(const CVeltoTestWidget& widget);

  // Draws the page's marks into its image. dpi: the image's resolution; drawn: the part of the whole page image
  // that the bitmap holds, in pixels. Any thread.
  void DrawPage(int page, QImage& image, double dpi, const QRect& drawn);

  //----- for the widgets
  QuizBook& Book() const { return book_; }
  CPDFAnnotList& Annots() const { return annots_; }
  CPDFFormFields& Fields() const { return fields_; }
  const QuizFieldReads& Reads() const { return reads_; }
  std::mutex& MarkLock() const { return markLock_; }
  // Runs read with the widget's page selected in the annotation list and the index of its entry; false when the
  // entry cannot be found.
  bool WithEntry(int page, int objNum, const std::function<void(CPDFAnnotList&, int)>& read) const;
  // The widget of the field's first widget annotation, or null.
  CVeltoTestWidget* FindFieldWidget(int field) const;
  // The fields whose names begin with the question's answer prefix, other than the question, in field order.
  std::vector<int> AnswerFields(const CVeltoTestWidget& question) const;
  // Writes the value into the field; the table's answer.
  int WriteValue(int field, const QString& text);

 private:
  struct Judged;
  std::unique_ptr<CVeltoTestWidget> MakeWidget(const QuizWidgetSource& source, QuizKind kind);
  void AddWidget(std::unique_ptr<CVeltoTestWidget> widget);
  QuizKind KindOf(int field) const;
  // The key of a question: its first widget's export value; empty without one.
  QString KeyOf(const CVeltoTestWidget& question) const;
  answer_key::JudgeOptions OptionsOf(const CVeltoTestWidget& question) const;
  void MarkSingleAnswer(int field, const QString& key, bool right, QuizKind kind);
  void MarkSeveralAnswers(const std::vector<int>& fields, const QString& key, bool right, QuizKind kind);
  // Resets and invalidates the quiz widgets of every widget of the field.
  void ResetFieldWidgets(int field);
  // Erases the field's value when it has one; 1 when it did.
  int EraseValue(int field);

  QuizBook& book_;
  CPDFAnnotList& annots_;
  CPDFFormFields& fields_;
  QuizFieldReads reads_;

  mutable std::mutex markLock_;
  // Every widget in the order made; the index finds the last one made for an object number.
  std::vector<std::unique_ptr<CVeltoTestWidget>> widgets_;
  std::unordered_map<int, std::vector<CVeltoTestWidget*>> byObjNum_;
};
