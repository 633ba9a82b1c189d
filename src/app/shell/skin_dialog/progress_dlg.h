#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "app/shell/skin_dialog/dialog_sk.h"
#include "book/core/prompts/book_prompts.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace velto::app {

class CImageCommandMap;

// The program's progress window: modeless while a document opens, downloads or saves, or modal around a job that
// reports its progress. A skin may give it a look of its own ("ProgressBox" of the skin's settings); otherwise it is
// a plain dialog with a title, a message, a bar and a Cancel button. Every free operation accepts a null or closed
// window, so a loop whose window went away simply stops.
class CProgressDlg : public CDialogSK {
 public:
  // Element and control ids of the window.
  static constexpr int kTitle = 1011;
  static constexpr int kMessage = 1124;
  static constexpr int kBar = 1122;
  static constexpr int kClose = 2;
  static constexpr int kRunJob = 1123;

  // A job run by RunModal: it gets the window to report to and answers its result.
  struct Job {
    std::function<int(CProgressDlg& dialog)> run;
    CProgressDlg* dialog = nullptr;
    int result = 0;
  };

  explicit CProgressDlg(QWidget* parent = nullptr, Job* job = nullptr);
  ~CProgressDlg() override;

  static CProgressDlg* Open(const QString& title, QWidget* parent = nullptr, bool pumpMessages = false);
  static void SetProgress(CProgressDlg* dialog, long long done, long long total);
  static void SetMessage(const QString& text, CProgressDlg* dialog);
  static void ShowCloseButton(const QString& caption, CProgressDlg* dialog);
  // Keeps the window at an edge or the centre of another window: modes 0 none, 1 near edge, 2 centre, 3 far edge.
  static void SetAnchor(CProgressDlg* dialog, QWidget* anchor, int horizontal, int vertical);
  static void Close(CProgressDlg* dialog);
  static bool IsCancelled(const CProgressDlg* dialog);
  // Runs the job with the window shown modally: the job's result, -1 when cancelled.
  static int RunModal(const QString& title, QWidget* parent, Job& job);

  // 1 to go on, 0 once cancelled. A total of 0 or less counts as 0 %.
  int UpdatePercent(long long done, long long total);
  int percent() const { return m_percent; }
  bool cancelled() const { return m_cancelled; }
  bool skinned() const { return m_skinned; }
  bool finished() const { return m_finished; }
  void SetCloseButtonVisible(bool on) { m_closeVisible = on; }
  void SetCancelEndsDialog(bool on) { m_cancelEnds = on; }
  void SetHideOnCancel(bool on) { m_hideOnCancel = on; }
  void SetText(const QString& text) { m_text = text; }

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void BuildPlainLook();
  void BuildSkinnedLook();
  void UseBuiltInSkin();
  void Place();
  void RunJob();

  Job* m_job;
  QString m_text;
  bool m_closeVisible = true;
  bool m_finished = false;
  bool m_cancelEnds = true;
  bool m_hideOnCancel = false;
  bool m_cancelled = false;
  bool m_pump = false;
  bool m_skinned = false;
  bool m_jobStarted = false;
  int m_percent = 0;
  QString m_skinFile;
  std::unique_ptr<CImageCommandMap> m_map;
  QPointer<QWidget> m_anchor;
  int m_horizontal = 0, m_vertical = 0, m_offsetX = 0, m_offsetY = 0;
  QLabel* m_title = nullptr;
  QLabel* m_message = nullptr;
  QProgressBar* m_bar = nullptr;
  QPushButton* m_closeButton = nullptr;
};

// The progress window as the book library asks for one.
class ProgressWindow : public BookProgress {
 public:
  ProgressWindow(const QString& title, QWidget* parent);
  ~ProgressWindow() override;
  void setProgress(long long done, long long total) override;
  void setMessage(const QString& text) override;
  bool isCancelled() const override;
  void close() override;
  void setVisible(bool visible) override;
  void showCloseButton(const QString& label) override;

  CProgressDlg* dialog() const { return m_dialog; }

 private:
  QPointer<CProgressDlg> m_dialog;
};

}  // namespace velto::app
