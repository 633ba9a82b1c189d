#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "book/forms/quiz/answer_key.h"
#include "book/forms/quiz/quiz_marks.h"
#include "engine/core/geometry/rect.h"

class CVeltoTestManager;
class QuizColoringEditor;
class QuizPageWindow;

// Where a quiz widget comes from: one widget annotation of a quiz field.
struct QuizWidgetSource {
  int field = -1;
  int widget = -1;
  int objNum = 0;
  int page = 0;
  QString name;
  QString fieldType;
  QString kindName;
  bool question = false;
};

// The quiz widget of one widget annotation: its question or answer, its field, page and rectangle, and the mark it
// shows. The mark (state, text, chosen target) is read by render threads; it changes only under the manager's mark
// lock, through the setters here. Everything else belongs to the GUI thread.
class CVeltoTestWidget {
 public:
  // What a press answers.
  static constexpr int kNotHandled = 0;
  static constexpr int kHandled = 1;
  static constexpr int kAnswerChanged = 2;

  CVeltoTestWidget(CVeltoTestManager& manager, const QuizWidgetSource& source);
  virtual ~CVeltoTestWidget();
  CVeltoTestWidget(const CVeltoTestWidget&) = delete;
  CVeltoTestWidget& operator=(const CVeltoTestWidget&) = delete;

  // The input of the widget layer, in client pixels of the page window.
  virtual int OnLButtonDown(QuizPageWindow& window, int x, int y);
  // Makes or moves the widget's control; the control, or null for widgets without one.
  virtual QuizColoringEditor* CreateControl(QuizPageWindow& window);
  // A change reported by a control; what it changed.
  virtual int OnControlNotify(QuizColoringEditor& control);
  // Forgets the mark: nothing shown.
  virtual void ResetAnswer();

  // The question this widget answers (itself for a question), or null.
  CVeltoTestWidget* GetQuestionWidget(CVeltoTestManager& manager) const;
  // Writes the key into the answer fields; the number of values written.
  int ShowCorrectAnswer(CVeltoTestManager& manager);

  // The mark as drawing needs it. The caller holds the manager's mark lock.
  virtual QuizMark CopyMark() const;

  bool IsQuestion() const { return question_; }
  QuizKind Kind() const { return kind_; }
  const QString& KindName() const { return kindName_; }
  const QString& FullName() const { return name_; }
  const QString& FieldType() const { return fieldType_; }
  int Field() const { return field_; }
  int WidgetIndex() const { return widget_; }
  int ObjNum() const { return objNum_; }
  int Page() const { return page_; }
  const DRect& Rect() const { return rect_; }
  const DRect& RepaintRect() const { return repaint_; }
  int Alignment() const { return alignment_; }
  int CheckStyle() const { return checkStyle_; }
  bool ShowsCorrectAnswer() const { return showCorrect_; }
  bool ChecksAutomatically() const { return autoCheck_; }
  bool ChecksOnClick() const { return checkOnClick_; }
  void SetCheckOnClick(bool on) { checkOnClick_ = on; }
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }

  int State() const;
  QString AnswerText() const;
  // Sets the mark under the manager's lock.
  void SetMark(int state, const QString& text);
  void SetState(int state);

 protected:
  CVeltoTestManager& Manager() const { return manager_; }
  // Extends the repaint rectangle to cover the rectangle.
  void CoverInRepaint(const DRect& rect);
  // An annotation colour of components 0 to 1, each times 255 truncated.
  static QColor ColourOf(double r, double g, double b);

  // What the widget's marks look like beyond its state and text, set when it is made.
  QuizMark look_;
  void SetRectangle(const DRect& rect) { rect_ = repaint_ = rect; }
  int state_ = -1;
  QString answerText_;

 private:
  CVeltoTestManager& manager_;
  DRect rect_;
  DRect repaint_;
  bool question_;
  bool showCorrect_ = false;
  bool autoCheck_ = false;
  bool checkOnClick_ = true;
  bool enabled_ = true;
  QuizKind kind_;
  QString kindName_;
  QString name_;
  QString fieldType_;
  int alignment_ = 0;
  int checkStyle_ = 0;
  int field_;
  int widget_;
  int objNum_;
  int page_;
};

// An answer drawn as a line from the widget to one of the choice field's targets.
class CPairLineWidget : public CVeltoTestWidget {
 public:
  CPairLineWidget(CVeltoTestManager& manager, const QuizWidgetSource& source);

  int OnLButtonDown(QuizPageWindow& window, int x, int y) override;
  void ResetAnswer() override;
  QuizMark CopyMark() const override;

  const std::vector<DRect>& Targets() const { return targets_; }
  int ChosenTarget() const;
  void SetChosenTarget(int target);

 private:
  std::vector<DRect> targets_;
  int chosenTarget_ = -1;
};

// An answer the reader paints in an image editor placed over the widget; the picture becomes the push button's
// icon.
class CColoringWidget : public CVeltoTestWidget {
 public:
  CColoringWidget(CVeltoTestManager& manager, const QuizWidgetSource& source);
  ~CColoringWidget() override;

  int OnLButtonDown(QuizPageWindow& window, int x, int y) override;
  QuizColoringEditor* CreateControl(QuizPageWindow& window) override;
  int OnControlNotify(QuizColoringEditor& control) override;
  void ResetAnswer() override;

  int PenWidth() const { return penWidth_; }
  QColor PenColor() const { return colour_; }
  QuizColoringEditor* Editor() const { return editor_.get(); }

 private:
  // The colour and width fields' values, read again each time the editor is made.
  void ReadPen();
  // The picture the editor starts from, turned as the window shows it; null when it cannot be drawn.
  QImage StartPicture(const QRect& windowRect);
  // The image object as the button's icon, 0 for none, in one edit of the widget's page; non-zero when set.
  int SetIcon(int image);
  // Code 22 with the object number.
  void SendColorPicked(int objNum) const;

  int colorField_ = -1;
  int widthField_ = -1;
  int penWidth_ = 5;
  QColor colour_ = Qt::black;
  std::unique_ptr<QuizColoringEditor> editor_;
};

// A spot to find: the question widget shows the spot's box, the answers are the spots the reader clicks.
class CSpotDifferenceWidget : public CVeltoTestWidget {
 public:
  CSpotDifferenceWidget(CVeltoTestManager& manager, const QuizWidgetSource& source, bool boxOn);

  int OnLButtonDown(QuizPageWindow& window, int x, int y) override;
};
