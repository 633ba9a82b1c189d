#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/command/command_router.h"
#include "toolkit/bars/control_bar/control_bar.h"

namespace velto::app {

class CQuenBitButton;

// One side pane of the container: its title, the command that selects it, its strip button and its window (the
// frame's). The window is either given at once or made by the pane's maker the first time it is wanted.
class CPaneView {
 public:
  using Maker = std::function<QWidget*()>;

  CPaneView(QString title, int command, std::unique_ptr<CQuenBitButton> button, QWidget* pane);
  CPaneView(QString title, int command, std::unique_ptr<CQuenBitButton> button, Maker make);
  virtual ~CPaneView();

  QString GetTitle() const { return m_title; }
  int command() const { return m_command; }
  CQuenBitButton* button() const { return m_button.get(); }
  // Null while a pane made on demand has not been wanted yet.
  QWidget* pane() const { return m_pane; }
  bool made() const { return !m_make; }
  // The window, made now by the maker if it was not yet.
  QWidget* makePane();
  bool selected() const { return m_selected; }
  void setSelected(bool on);

 private:
  QString m_title;
  int m_command;
  std::unique_ptr<CQuenBitButton> m_button;
  Maker m_make;
  QPointer<QWidget> m_pane;
  bool m_selected = false;
};

// The column of side panes: a strip of pane buttons on the left, the current pane's title with a collapse button,
// and the framed area that shows exactly one pane. Narrowed to its strip it is collapsed and shows no pane; choosing
// a pane then widens the column again.
class CMainPaneWnd : public QWidget {
 public:
  // The strip's width; a client this narrow or narrower is collapsed.
  static constexpr int kStripWidth = 48;

  explicit CMainPaneWnd(QWidget* parent = nullptr);
  ~CMainPaneWnd() override;

  // Appends a pane: its strip button (shown for the outline and thumbnails only) and its record. The first pane
  // added starts selected.
  void AddPane(int command, int titleString, int bitmap, QWidget* pane);
  // Appends a pane whose window make builds, as a child of this, only once the pane is first shown or asked for:
  // the panes that a start does not show cost it nothing.
  void AddPane(int command, int titleString, int bitmap, CPaneView::Maker make);
  // The command's pane window, made now if it was not yet; null for a command of no pane.
  QWidget* MakePane(int command);
  // Shows the pane of the command (once the column is wide enough) and hides the others; 0 hides them all.
  void SelectPane(int command);
  // Makes the command's pane current, widening a collapsed column; false for a command of no pane.
  bool OnPaneCommand(int command);
  // The collapse button: narrows the column to its strip.
  void OnCollapse();

  int current() const { return m_current; }
  void setCurrent(int command) { m_current = command; }
  bool collapsed() const { return m_collapsed; }
  const QRect& paneRect() const { return m_paneRect; }
  const std::vector<std::unique_ptr<CPaneView>>& panes() const { return m_panes; }
  CQuenBitButton* collapseButton() const { return m_collapseButton.get(); }
  // The title of the first selected pane, or empty.
  QString currentTitle() const;

  // The commands of the panes, for the frame's command chain.
  platform::CommandTarget& commands() { return m_commands; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::unique_ptr<CQuenBitButton> MakeStripButton(int command, const QString& title, int bitmap);
  void AddRecord(std::unique_ptr<CPaneView> record);
  QWidget* MakePane(CPaneView& record);
  void Relayout();
  void PlaceSelectedPane();

  std::vector<std::unique_ptr<CPaneView>> m_panes;
  std::unique_ptr<CQuenBitButton> m_collapseButton;
  QRect m_paneRect;
  bool m_collapsed = false;
  int m_current = 23368;  // the outline
  platform::CommandHandlers m_commands;
};

// The docked column that holds the pane container: no caption, no floating, at the left edge only. Released narrower
// than 200 pixels, or dragged narrower than 52, it snaps to its collapsed width.
class CFixedControlBar : public toolkit::CExtControlBar {
 public:
  static constexpr int kCollapsedWidth = 52;
  static constexpr int kExpandedWidth = 300;
  static constexpr int kSnapWidth = 200;

  explicit CFixedControlBar(QWidget* parent = nullptr);
  ~CFixedControlBar() override;

  // Puts the container in the column, inside the border the collapsed width allows for.
  void SetContainer(CMainPaneWnd* container);
  int DockedWidth() const;
  void SetDockedWidth(int width);

  void OnTrackRowResizing(int width);
  void OnFinishRowResizing(int width);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool m_tracking = false;
};

// Narrows the column to its strip.
void CollapsePaneBar(CFixedControlBar& bar);

}  // namespace velto::app
