#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/shell/property_dialogs/property_rows.h"
#include "toolkit/controls/tab/tab_wnd.h"
#include "toolkit/core/dialog/resizable_dialog.h"

namespace velto::toolkit {
class CExtPropertyGridCtrl;
class CExtPropertyStore;
}  // namespace velto::toolkit

// What the property dialogs share: a property grid without its store list and tool bar, the stores it shows (one at a
// time), and columns shared between names and values once the dialog is first shown. The dialog owns its stores; the
// grid lets go of the shown one before they go.
//
// A dialog lays its controls out either in body(), by its own code, or from a dialog template, where the grid takes
// the place that the template keeps for it.
class CPropertyGridDialog : public velto::toolkit::CExtResizableDialog {
 public:
  struct Template {
    QString name;
  };

  // The names get `nameParts` of `parts` of each view's width.
  CPropertyGridDialog(const QString& title, int nameParts, int parts, QWidget* parent);
  CPropertyGridDialog(const Template& dialogTemplate, int nameParts, int parts, QWidget* parent);
  ~CPropertyGridDialog() override;

  velto::toolkit::CExtPropertyGridCtrl* grid() const { return grid_; }
  int storeCount() const { return static_cast<int>(stores_.size()); }
  // The dialog's stores, in the order they were added; null outside them.
  velto::toolkit::CExtPropertyStore* store(int index = 0) const;
  // Shows a store in the grid; false for an index without one.
  bool ShowStore(int index);

  bool OnInitDialog() override;

 protected:
  // The window the dialog lays its controls out in, the grid among them; null for a dialog made from a template.
  QWidget* body() const { return body_; }
  velto::toolkit::CExtPropertyStore* AddStore(std::unique_ptr<velto::toolkit::CExtPropertyStore> store);
  // Gives the dialog its first size once its controls are laid out in the body.
  void SetInitialSize(QSize size);
  // Puts a window where the template keeps the control of that id, which goes out of sight.
  void TakePlace(int id, QWidget* window);

  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  CPropertyGridDialog(const QString& templateName, const QString& title, int nameParts, int parts, QWidget* parent);
  // Widens the dialog, within its screen, until its views hold the names and values whole.
  void widenFor(const PropertyColumnNeeds& needs);

  QWidget* body_;
  velto::toolkit::CExtPropertyGridCtrl* grid_;
  std::vector<std::unique_ptr<velto::toolkit::CExtPropertyStore>> stores_;
  int nameParts_;
  int parts_;
  int shownStore_ = -1;
  bool fitted_ = false;
};

// The tab strip over a property dialog's grid: one tab a store, named as the store, and choosing a tab shows its
// store.
class CPropertyStoreTabWnd : public velto::toolkit::CExtTabWnd {
 public:
  CPropertyStoreTabWnd(CPropertyGridDialog& dialog, QWidget* parent);

  // A tab for each of the dialog's stores; the first is selected and shown.
  void InsertStoreTabs();

 protected:
  bool OnTabWndSelectionChange(int oldIndex, int newIndex, bool preSelectionTest) override;

 private:
  // The style the property dialogs give their strips.
  static constexpr std::uint32_t kStyle = 0x1040;

  CPropertyGridDialog& dialog_;
};
