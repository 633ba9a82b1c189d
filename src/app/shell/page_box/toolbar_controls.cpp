/*
 * Places the page box, the page count label and menus on a tool bar, and measures how much room
 * the box and label need. Controls attach to bar buttons found by command, so the bar must have
 * its buttons first, and the page box should be there before the label that follows it. Widths
 * come from sample texts of nines and from the box's items, so they do not depend on the page
 * being read.
 */
#include "app/shell/page_box/toolbar_controls.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QStyle>

#include "app/shell/buttons/combo_button.h"
#include "app/shell/frame/frame_commands.h"
#include "app/shell/page_box/page_text.h"
#include "book/core/context/book_pages.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"
#include "toolkit/controls/label/ext_label.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::app {

namespace {

constexpr int kReviewerMenuText = 3480;

int borderWidth(const QWidget& window) { return window.style()->pixelMetric(QStyle::PM_DefaultFrameWidth); }

// A run of nines one longer than the count has digits (three digits at least), the widest number the label shows.
QString ninesFor(int count) {
  // A count of 340 has three digits and gives "9999". A count of 0 or 1, as with no book, is
  // treated as three digits and gives the same.
  const int digits = count <= 1 ? 3 : static_cast<int>(QString::number(count).size());
  return QString(digits + 1, u'9');
}

// Mirrors the two forms of PagePositionText(); arg() replaces both %1 marks, so the labelled
// sample is "9999/9999".
QString sampleFor(const QString& nines, bool labels) {
  return labels ? QString("%1/%1").arg(nines) : QString("/ %1").arg(nines);
}

}  // namespace

// Puts a control in the place of the button with this command. False, with the control untouched,
// when the bar has no such button.
bool AttachToolBarControl(toolkit::CExtToolControlBar& bar, int command, QWidget& control) {
  const int index = bar.FindButtonByCommand(command);
  if (index < 0) return false;
  // The frame owns its controls: a group taken off the bar hides them and a later one shows them again.
  bar.SetButtonCtrl(index, &control, false);
  control.setFont(QApplication::font());
  bar.SetButtonCtrlOption(index, true);
  control.show();
  return true;
}

bool AttachPageBox(toolkit::CExtToolControlBar& bar, CComboButton& box) {
  if (!AttachToolBarControl(bar, frame_id::kPageBox, box)) return false;
  box.setEditText(" ");
  return true;
}

bool AttachPageCountLabel(toolkit::CExtToolControlBar& bar, toolkit::CExtLabel& label) {
  const int after = bar.FindButtonByCommand(frame_id::kPageBox);
  // The label goes directly behind the page box; -1 is passed as the position when the bar has no
  // page box.
  const int index = after < 0 ? -1 : after + 1;
  bar.InsertButtonObject(index, std::make_unique<toolkit::CExtBarButton>(&bar, frame_id::kPageCount), true);
  // The button is looked up again by its command, since the index passed in may be -1 and so
  // cannot serve for the calls below.
  const int placed = bar.FindButtonByCommand(frame_id::kPageCount);
  bar.SetButtonCtrl(placed, &label, false);
  label.setFont(QApplication::font());
  bar.SetButtonCtrlOption(placed, true);
  label.show();
  return true;
}

int AttachButtonMenu(toolkit::CExtToolControlBar& bar, int menuResource, bool instant, bool separateArrow, int index) {
  toolkit::CExtBarButton* button = bar.GetButtonAt(index);
  if (button == nullptr) return -1;
  // Each flag lands in exactly one of the two masks, so the button's earlier drop-down kind is
  // overwritten. Instant without a separate arrow adds kInstantDropDown and removes
  // kSeparateDropDown.
  std::uint32_t add = 0, remove = 0;
  (separateArrow ? add : remove) |= toolkit::CExtBarButton::kSeparateDropDown;
  (instant ? add : remove) |= toolkit::CExtBarButton::kInstantDropDown;
  // The bar reads the drop-down kind from the flags as it places the button with its menu.
  button->ModifyFlags(add, remove);
  if (!bar.SetButtonMenu(index, toolkit::CExtResourceManager::ResourceName(menuResource), true)) return -1;
  return index;
}

bool CreateToolBar(int titleString, toolkit::CExtToolControlBar& bar, QMainWindow& frame, int toolBarResource,
                   int barId) {
  QString title;
  toolkit::CExtResourceManager::Get().LoadString(title, titleString);
  // The bar must exist before its buttons are loaded. False can therefore also mean that the bar
  // was created but its resource did not load.
  if (!bar.Create(title, &frame, barId)) return false;
  return bar.LoadToolBarResource(toolkit::CExtResourceManager::ResourceName(toolBarResource));
}

QMenu* FindReviewerSubmenu(QMenu& menu) {
  QString wanted;
  if (!toolkit::CExtResourceManager::Get().LoadString(wanted, kReviewerMenuText)) return nullptr;
  // Looks at the menu's direct entries only and returns the first submenu whose text contains the
  // wanted string, so extra text around it does no harm.
  for (QAction* action : menu.actions())
    if (action->menu() != nullptr && action->text().left(1024).contains(wanted)) return action->menu();
  return nullptr;
}

QSize MeasureText(const QWidget& window, const QString& text) {
  const QFontMetrics metrics(window.font());
  // The frame is added to the width on both sides; the height is that of the font alone.
  return {metrics.horizontalAdvance(text) + 2 * borderWidth(window), metrics.height()};
}

bool ResizeIfNeeded(QWidget& window, int width, int height) {
  // Answers whether the size changed, so a caller can tell if a new layout is needed.
  if (window.size() == QSize(width, height)) return false;
  window.setFixedSize(width, height);
  return true;
}

bool ResizeIfNeeded(QWidget& window, QSize size) { return ResizeIfNeeded(window, size.width(), size.height()); }

int FillPageBox(CComboButton& box, BookPages& book) {
  box.clear();
  const int count = book.GetPageCount();
  QStringList items;
  for (int page = 1; page <= count; ++page) {
    QString label;
    // A page without a label still gets an item, its number. The parsing code takes item index + 1
    // as the page, so skipping one would shift all later pages.
    items << (book.GetPageLabel(page, label) > 0 ? label.left(100) : QString::number(page));
  }
  box.addItems(items);
  return count;
}

namespace {

bool itemsArePageNumbers(const CComboButton& box) {
  for (int i = 0; i < box.count(); ++i)
    if (box.itemText(i) != QString::number(i + 1)) return false;
  return true;
}

// In a proportional font "1" may be narrower than "8", and then the longest number need not be the
// widest.
bool digitsShareOneAdvance(const QFontMetrics& metrics) {
  const int advance = metrics.horizontalAdvance(u'0');
  for (char16_t digit = u'1'; digit <= u'9'; ++digit)
    if (metrics.horizontalAdvance(QChar(digit)) != advance) return false;
  return true;
}

// Items without page labels are the numbers from 1 to the page count. In a font whose ten digits share one advance,
// as tabular digits do, the last and longest of them is the widest: a document of thousands of pages is measured
// with one text instead of thousands.
int widestItemAdvance(const CComboButton& box, const QFontMetrics& metrics) {
  // Needed before the shortcut below, which reads the last item; an empty box passes the number
  // test.
  if (box.count() == 0) return 0;
  if (itemsArePageNumbers(box) && digitsShareOneAdvance(metrics))
    return metrics.horizontalAdvance(box.itemText(box.count() - 1));
  int widest = 0;
  for (int i = 0; i < box.count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(box.itemText(i)));
  return widest;
}

}  // namespace

QSize MeasurePageBox(const CComboButton& box, const QString& sample) {
  // The text is drawn in the line edit, whose font may differ from the box's. A box without one is
  // measured by its own font.
  const QWidget& edit = box.lineEdit() != nullptr ? static_cast<const QWidget&>(*box.lineEdit()) : box;
  const QFontMetrics metrics(edit.font());
  const int widest = std::max(metrics.horizontalAdvance(sample), widestItemAdvance(box, metrics));
  // Takes the larger of the style's scroll bar width and the space now beside the edit. With a box
  // of 100 and an edit of 80, a 16 pixel scroll bar gives way to 20; without an edit the
  // difference is 0 and the style decides.
  const int arrow = std::max(box.style()->pixelMetric(QStyle::PM_ScrollBarExtent), box.width() - edit.width());
  return {widest + arrow + 2 * borderWidth(box), box.height()};
}

QSize MeasurePageCountLabel(const BookPages& book, const toolkit::CExtLabel& label) {
  return MeasureText(label, sampleFor(ninesFor(book.GetPageCount()), HasPageLabels(book)));
}

// Needs no book: 9999 has four digits, so the sample is "/ 99999", in the form without page
// labels.
QSize MeasureInitialPageCountLabel(const toolkit::CExtLabel& label) {
  return MeasureText(label, sampleFor(ninesFor(9999), false));
}

}  // namespace velto::app
