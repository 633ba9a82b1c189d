#pragma once

#include <QCursor>
#include <QWidget>
#include <vector>

#include "toolkit/bars/tool_bar/tool_control_bar.h"
#include "toolkit/controls/combo/ext_combo_box.h"

namespace velto::toolkit {

class CExtPropertyGridCtrl;
class CExtPropertyStore;

// The list of stores above a property grid: picking one shows it in the control.
class CExtPropertyGridComboBoxBar : public CExtComboBox {
 public:
  static constexpr int kId = 4099;

  explicit CExtPropertyGridComboBoxBar(QWidget* parent = nullptr);
  ~CExtPropertyGridComboBoxBar() override;

  virtual bool Create(CExtPropertyGridCtrl* control, bool visible);
  virtual void SetOwnerCtrl(CExtPropertyGridCtrl* control) { owner_ = control; }
  virtual CExtPropertyGridCtrl* GetOwnerCtrl() const { return owner_; }
  virtual int GetStoreCount() const { return static_cast<int>(stores_.size()); }
  // Answers the position (negative, or past the end: appended), or -1. The first store is selected and shown.
  virtual int InsertStore(CExtPropertyStore* store, int position = -1);
  // A negative index empties the list. The control keeps showing what it shows.
  virtual bool RemoveStore(int index);
  virtual CExtPropertyStore* GetStoreAt(int index) const;
  // Shows the selected entry's store in the owner, or none.
  virtual void SyncSelection();

 private:
  CExtPropertyGridCtrl* owner_ = nullptr;
  std::vector<CExtPropertyStore*> stores_;
};

// The two view buttons of a property grid, whose commands are the ids of the views they show.
class CExtPropertyGridToolBar : public CExtToolControlBar {
 public:
  static constexpr int kId = 4097;
  static constexpr int kResource = 30387;

  explicit CExtPropertyGridToolBar(QWidget* parent = nullptr);

  virtual bool Create(CExtPropertyGridCtrl* control, bool visible);
  virtual void SetOwnerCtrl(CExtPropertyGridCtrl* control) { owner_ = control; }
  virtual CExtPropertyGridCtrl* GetOwnerCtrl() const { return owner_; }

 private:
  CExtPropertyGridCtrl* owner_ = nullptr;
};

// The strip under a property grid that shows the focused row's name in bold and its description. Its top edge is
// a splitter the user drags to change its height, between 3 and 400 pixels; the new height applies on release.
class CExtPropertyGridTipBar : public QWidget {
 public:
  static constexpr int kId = 4098;
  static constexpr int kInitialHeight = 60;

  explicit CExtPropertyGridTipBar(QWidget* parent = nullptr);

  virtual bool Create(CExtPropertyGridCtrl* control, bool visible);
  virtual QString GetFocusedName() const;
  virtual QString GetFocusedDescription() const;
  virtual bool SetSplitterCursor(QPoint at);
  virtual bool IsResizable() const { return splitterHeight_ != 0 && minHeight_ != maxHeight_; }
  virtual bool IsTrackerShown() const { return trackerShown_; }
  virtual void ToggleTracker();
  virtual void HideTracker();
  // In the strip's own coordinates.
  virtual QRect GetSplitterRect() const;
  int GetMinHeight() const { return minHeight_; }
  void SetMinHeight(int height) { minHeight_ = height; }
  int GetMaxHeight() const { return maxHeight_; }
  void SetMaxHeight(int height) { maxHeight_ = height; }
  int GetSplitterHeight() const { return splitterHeight_; }
  void SetSplitterHeight(int height) { splitterHeight_ = height; }
  virtual void SetOwnerCtrl(CExtPropertyGridCtrl* control) { owner_ = control; }
  virtual CExtPropertyGridCtrl* GetOwnerCtrl() const { return owner_; }
  // The height being dragged to, or -1; the next layout takes it.
  int TrackedHeight() const { return trackedHeight_; }
  // The height the layout gives the strip, consuming a tracked height.
  int TakeLayoutHeight();
  bool IsTracking() const { return tracking_; }
  // The drag line in the owner's coordinates, while it is shown.
  QRect TrackerRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void cancelTracking();

  CExtPropertyGridCtrl* owner_ = nullptr;
  int splitterHeight_ = 3;
  int minHeight_ = 3;
  int maxHeight_ = 400;
  int trackedHeight_ = -1;
  QCursor resizeCursor_{Qt::SizeVerCursor};
  bool tracking_ = false;
  bool trackerShown_ = false;
  bool cancelling_ = false;
};

}  // namespace velto::toolkit
