#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "app/view/editors/tb_edit.h"
#include "book/core/notify/book_notification.h"

class TB_List;

// The in-place editor of a combo-box field: a text editor with a drop-down button drawn inside the field and a list
// of items, each a display text and an export value. Up and Down step through the items; the button opens the
// drop-down list, which never takes the focus from the combo.
class TB_Combo : public TB_Edit {
 public:
  TB_Combo(PageWindow& owner, const EditorFont& font, std::uint32_t flags);
  ~TB_Combo() override;

  void ClearItems();
  void AddItem(const QString& text, const QString& value);
  int ItemCount() const { return static_cast<int>(texts_.size()); }
  // Empty for an index out of range.
  QString GetItemText(int index) const;
  QString GetItemValue(int index) const;
  // Selects the first item shown exactly as the text, or none; answers the index.
  int FindItem(const QString& text) const;
  void SelectItem(int index);
  void SetSelectedIndex(int index) { selected_ = index; }
  int SelectedIndex() const { return selected_; }
  // A read-only combo answers the chosen item's export value; an editable one the typed text, or the export value
  // of the item that it still shows.
  QString GetText() const override;

  // Code 225 chooses an item, code 256 closes the drop-down; both answer 0.
  int OnNotify(BookNotification code, const NotifyArg& arg);
  void OpenDropDown();
  void HideDropDown();
  bool IsDropDownOpen() const;
  TB_List* DropDown() const { return list_; }
  // In editor device pixels.
  QRect ButtonRect() const;

 protected:
  void Draw(QPainter& painter) override;
  bool HandlesKey(const QKeyEvent& key) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void DrawButton(QPainter& painter) const;
  void Step(int direction);

  // A child of the page window, which deletes it when it goes first.
  QPointer<TB_List> list_;
  std::vector<QString> texts_, values_;
  mutable int selected_ = 0;
};
