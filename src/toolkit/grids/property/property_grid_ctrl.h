#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/command/command_router.h"

namespace velto::toolkit {

class CExtPropertyGridWnd;
class CExtPropertyStore;

// The window that shows property stores: a store list, a tool bar with the two view buttons, a description strip
// and the categorized and sorted views, one of them visible. It only points to the store it shows; whoever owns the
// store hands the control a null store before the store goes. Its children are built once, after the dialog that
// holds it is up, or by the first operation that needs them.
class CExtPropertyGridCtrl : public QWidget {
 public:
  static constexpr const char* kClassName = "Ternvak-PropertyGridCtrl";
  enum ViewId { kCategorizedViewId = 30388, kSortedViewId = 30389 };

  explicit CExtPropertyGridCtrl(QWidget* parent = nullptr);
  ~CExtPropertyGridCtrl() override;

  // Builds the children at once (rather than after the event loop's next turn); false when they cannot be made.
  virtual bool Create(QWidget* parent, const QRect& rect);
  virtual void RefreshTipBar();
  virtual CExtPropertyGridWnd* GetActiveView();
  virtual void RebuildViews();
  // Answers the store shown before.
  virtual CExtPropertyStore* SetStore(CExtPropertyStore* store);
  virtual CExtPropertyStore* GetStore() const { return store_; }
  virtual bool CreateBars();
  virtual bool CreateViews();
  // The views, the visible one first.
  virtual void ListViews(std::vector<CExtPropertyGridWnd*>& views);
  // A view or bar command: shows that view, or shows or hides that bar. False for another child.
  virtual bool OnViewCommand(QWidget* child, int id);
  // Whether the command is enabled and checked, for a child with that id.
  virtual bool OnViewCommandUpdate(QWidget* child, platform::CommandUpdate& update);
  virtual void RecalcLayout();
  virtual void InitOnce();

  // The first child of that type after `after` (or from the first), once the children exist.
  template <typename T>
  T* FindChildByClass(QWidget* after = nullptr) {
    InitOnce();
    bool passed = after == nullptr;
    for (QObject* child : children()) {
      if (!passed) {
        passed = child == after;
        continue;
      }
      if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
  }
  // The child with a control id, or null.
  QWidget* ChildById(int id) const;
  const QString& instanceName() const { return instanceName_; }
  // The description strip's drag line, drawn over every child; an empty rectangle hides it.
  void ShowTrackerLine(const QRect& rect);
  QRect TrackerLine() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The view and bar commands of the tool bar, routed to the control.
  class ViewCommands : public platform::CommandTarget {
   public:
    explicit ViewCommands(CExtPropertyGridCtrl& control) : control_(control) {}
    bool handlesCommand(platform::CommandId id) const override;
    void runCommand(platform::CommandId id) override;
    bool updateCommand(platform::CommandUpdate& update) override;

   private:
    CExtPropertyGridCtrl& control_;
  };

  QString instanceName_;
  CExtPropertyStore* store_ = nullptr;
  bool built_ = false;
  ViewCommands commands_{*this};
  platform::CommandRouter* router_ = nullptr;
  QWidget* trackerLine_ = nullptr;
};

}  // namespace velto::toolkit
