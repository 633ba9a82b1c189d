#pragma once

#include "book/forms/quiz/quiz_book.h"
#include "book/layout/actions/action_quiz.h"

class CPDFBook;
class CVeltoTestManager;

// The book as its quiz widgets see it: the facade's renders, image objects and the document's own flag.
class BookQuizHost final : public QuizBook {
 public:
  BookQuizHost(CPDFBook& book, BookContext& context) : book_(book), context_(context) {}

  BookContext& Context() override { return context_; }
  int GetQACheckOnClick() const override;
  std::optional<DRect> PageBox(int page) const override;
  int PageImageRotation(int page) const override;
  QImage RenderWindowRegion(int page, const QRect& windowRect) override;
  std::unique_ptr<QImage> RenderImageXObject(int object, int width, int height, int bitsPerPixel) override;
  int AddImageXObject(const QImage& image) override;

 private:
  CPDFBook& book_;
  BookContext& context_;
};

// The quiz manager as the action executor reaches it: scoring a submitted group and erasing a group's answers.
class BookQuizActions final : public ActionQuiz {
 public:
  explicit BookQuizActions(CVeltoTestManager& quiz) : quiz_(quiz) {}

  int ScoreTest(const QString& group) override;
  int ResetAnswers(const QString& prefix) override;

 private:
  CVeltoTestManager& quiz_;
};
