/*
 * Fills the controls of the link dialog from a record the caller passes by reference, so the
 * record must outlive the dialog, and writes them back on OK. The constructor ends by calling
 * applyAction() and applyAppearance() once; later clicks and list changes run them again to
 * disable what the current choice does not use. A picked colour arrives as a toolkit message in
 * event() and waits in colour_ until OK. accept() stores the controls first, then closes the
 * dialog unless the chosen action lacks its address or path.
 */
#include "app/shell/link_dialog/link_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/shell/panes/bookmarks/bookmark_color.h"
#include "app/shell/program/shell_strings.h"
#include "toolkit/controls/button/ext_button.h"
#include "toolkit/controls/colour/color_button.h"
#include "toolkit/controls/combo/ext_combo_box.h"
#include "toolkit/controls/edit/ext_edit.h"
#include "toolkit/controls/window/toolkit_message.h"

using velto::toolkit::CExtButton;
using velto::toolkit::CExtColorButton;
using velto::toolkit::CExtComboBox;
using velto::toolkit::CExtEdit;
using velto::toolkit::ToolkitMessage;

// The name is built from the control's number, so kAppearance becomes "control1000"; renumbering
// the enum also renames the widgets for findChild() and style sheets.
QString CLinkDlg::ControlName(Control id) { return QStringLiteral("control%1").arg(static_cast<int>(id)); }

namespace {

// Hands the widget back with its own type, so that a control can be created and named within the
// constructor's initializer list.
template <class T>
T* named(T* widget, CLinkDlg::Control id) {
  widget->setObjectName(CLinkDlg::ControlName(id));
  return widget;
}

// The lists' texts are the dialog's own, in Korean whatever the language.
CExtComboBox* list(QWidget* parent, CLinkDlg::Control id, const QStringList& items, int selected) {
  // The parent owns the box, so the dialog keeps only a plain pointer to it.
  auto* box = named(new CExtComboBox(parent), id);
  box->Create(false);
  box->addItems(items);
  // An index the list does not have falls back to the first entry: with three items, -1 and 3 both
  // select 0. The record's number is thus never used unchecked.
  box->setCurrentIndex(selected < 0 || selected >= items.size() ? 0 : selected);
  return box;
}

}  // namespace

// Members are initialized in the order the header declares them, and Qt's default tab order
// follows the order in which the widgets are created. Moving a declaration therefore moves the Tab
// key's path as well.
CLinkDlg::CLinkDlg(int pageCount, CLinkData& record, QWidget* parent)
    : QDialog(parent),
      record_(record),
      colour_(record.colour),
      appearanceList_(list(this, Control::kAppearance,
                           {QStringLiteral("보이는 사각형"), QStringLiteral("보이지 않는 사각형")}, record.appearance)),
      highlightList_(
          list(this, Control::kHighlight,
               {QStringLiteral("없음"), QStringLiteral("반전"), QStringLiteral("외각선"), QStringLiteral("오목")},
               record.highlight)),
      thicknessList_(list(this, Control::kThickness,
                          {QStringLiteral("얇음"), QStringLiteral("중간"), QStringLiteral("두꺼움")},
                          record.thickness)),
      lineStyleList_(list(this, Control::kLineStyle,
                          {QStringLiteral("실선"), QStringLiteral("점선"), QStringLiteral("밑줄")}, record.lineStyle)),
      colourButton_(named(new CExtColorButton(this), Control::kColour)),
      actionButtons_{
          named(new QRadioButton(ShellString(shell_string::kLinkGoToPage), this), Control::kPageAction),
          named(new QRadioButton(ShellString(shell_string::kLinkOpenAddress), this), Control::kAddressAction),
          named(new QRadioButton(ShellString(shell_string::kLinkOpenFile), this), Control::kFileAction)},
      pageList_(named(new CExtComboBox(this), Control::kPage)),
      addressEdit_(named(new CExtEdit(this), Control::kAddress)),
      fileEdit_(named(new CExtEdit(this), Control::kFile)),
      browseButton_(named(new CExtButton(this), Control::kBrowse)) {
  setWindowTitle(ShellString(shell_string::kLinkTitle));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // The button's messages carry this number in lParam; event() compares it before it takes the
  // colour.
  colourButton_->m_nMenuNotifyID = static_cast<int>(Control::kColour);
  colourButton_->SetColor(colour_);
  pageList_->Create(false);
  for (int page = 1; page <= pageCount; ++page) pageList_->addItem(QString::number(page));
  // Entries show pages from 1 while the record counts from 0: pageIndex 4 selects the entry "5".
  // An index outside the book selects the first page.
  pageList_->setCurrentIndex(record.pageIndex >= 0 && record.pageIndex < pageCount ? record.pageIndex : 0);
  addressEdit_->setText(record.address);
  fileEdit_->setText(record.filePath);
  browseButton_->setText(ShellString(shell_string::kLinkBrowse));

  // Every control is the dialog's own child, so that the colour button's notification reaches the dialog.
  auto* look = new QFormLayout;
  look->addRow(ShellString(shell_string::kLinkRectangle), appearanceList_);
  look->addRow(ShellString(shell_string::kLinkHighlight), highlightList_);
  look->addRow(ShellString(shell_string::kLinkThickness), thicknessList_);
  look->addRow(ShellString(shell_string::kLinkLineStyle), lineStyleList_);
  look->addRow(ShellString(shell_string::kLinkColour), colourButton_);
  auto* action = new QGridLayout;
  action->addWidget(actionButtons_[0], 0, 0);
  // The page list and the address span two columns, the same width that the file path and its
  // browse button share in the third row.
  action->addWidget(pageList_, 0, 1, 1, 2);
  action->addWidget(actionButtons_[1], 1, 0);
  action->addWidget(addressEdit_, 1, 1, 1, 2);
  action->addWidget(actionButtons_[2], 2, 0);
  action->addWidget(fileEdit_, 2, 1);
  action->addWidget(browseButton_, 2, 2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(look);
  layout->addSpacing(8);
  layout->addLayout(action);
  layout->addWidget(buttons);

  // The lists got their first selection before this connection, so no signal has set the enabled
  // state yet; the calls at the end of the constructor do that.
  connect(appearanceList_, &QComboBox::currentIndexChanged, this, [this] { applyAppearance(); });
  for (int i = 0; i < 3; ++i) connect(actionButtons_[i], &QRadioButton::clicked, this, [this, i] { applyAction(i); });
  connect(browseButton_, &QPushButton::clicked, this, [this] { browse(); });
  // An unknown action number in the record is treated as the first one, so one radio button is
  // checked from the start.
  const int chosen = record.action >= 0 && record.action < 3 ? record.action : 0;
  actionButtons_[chosen]->setChecked(true);
  // setChecked() does not emit clicked(), so the matching controls must be enabled by hand here.
  applyAction(chosen);
  applyAppearance();
}

void CLinkDlg::applyAppearance() {
  // The index is -1 while the list has no selection; the controls then keep their state.
  if (appearanceList_->currentIndex() < 0) return;
  // Thickness, line style and colour belong to a drawn rectangle. The highlight list is left
  // alone, since it is offered for an invisible rectangle too.
  const bool visible = appearanceList_->currentIndex() == CLinkData::kVisibleRectangle;
  for (QWidget* control : std::initializer_list<QWidget*>{thicknessList_, lineStyleList_, colourButton_})
    control->setEnabled(visible);
}

// Leaves just the controls of one action enabled and moves the focus to the one to fill in next.
// The texts of the other actions stay in their controls, so switching back and forth loses
// nothing.
void CLinkDlg::applyAction(int action) {
  pageList_->setEnabled(action == CLinkData::kGoToPage);
  addressEdit_->setEnabled(action == CLinkData::kOpenAddress);
  fileEdit_->setEnabled(action == CLinkData::kOpenFile);
  browseButton_->setEnabled(action == CLinkData::kOpenFile);
  QWidget* focus = action == CLinkData::kGoToPage      ? static_cast<QWidget*>(pageList_)
                   : action == CLinkData::kOpenAddress ? static_cast<QWidget*>(addressEdit_)
                                                       : static_cast<QWidget*>(browseButton_);
  // This must come after the setEnabled() calls, because Qt ignores setFocus() on a disabled
  // widget.
  focus->setFocus();
}

// Virtual, so a subclass can supply a path without opening a file window. Cancelling and an empty
// selection both give no value, which browse() takes as "change nothing".
std::optional<QString> CLinkDlg::AskFile() {
  QFileDialog dialog(this, windowTitle());
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(ShellString(shell_string::kLinkFileFilter));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

void CLinkDlg::browse() {
  const std::optional<QString> path = AskFile();
  if (!path) return;
  // The path goes into the record at once and into the edit; accept() later reads the edit, so a
  // text typed over the picked path wins.
  record_.filePath = *path;
  fileEdit_->setText(*path);
}

// Toolkit messages are told apart by their registered name, and the cast is valid only after Is()
// has matched it. A colour message with another control's number is consumed as well, but changes
// nothing.
bool CLinkDlg::event(QEvent* event) {
  if (ToolkitMessage::Is(event, "CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally")) {
    const auto* message = static_cast<ToolkitMessage*>(event);
    if (message->lParam() == static_cast<int>(Control::kColour)) {
      // The automatic entry takes the bookmark pane's next colour.
      colour_ = message->wParam() == CExtColorButton::kNoColor ? NextBookmarkColor()
                                                               : static_cast<std::uint32_t>(message->wParam());
      colourButton_->SetColor(colour_);
    }
    return true;
  }
  return QDialog::event(event);
}

// Shows the reason in a modal box and only then moves the focus, so the user returns to the
// control that needs input.
void CLinkDlg::refuse(int stringId, QWidget* focus) {
  QMessageBox::information(this, windowTitle(), ShellString(stringId));
  focus->setFocus();
}

// Stores the fields before checking them, so the record already holds the new values when a check
// refuses and the dialog stays open.
void CLinkDlg::accept() {
  record_.appearance = appearanceList_->currentIndex();
  record_.highlight = highlightList_->currentIndex();
  record_.thickness = thicknessList_->currentIndex();
  record_.lineStyle = lineStyleList_->currentIndex();
  record_.colour = colour_;
  record_.pageIndex = pageList_->currentIndex();
  record_.address = addressEdit_->text();
  record_.filePath = fileEdit_->text();
  // The radio buttons share one parent and so exclude each other; at most one index is stored.
  for (int i = 0; i < 3; ++i)
    if (actionButtons_[i]->isChecked()) record_.action = i;
  // Only the chosen action's own field is checked: a page link may have an empty address and path.
  // Returning the void refuse() call leaves before QDialog::accept() can close the dialog.
  if (record_.action == CLinkData::kOpenAddress && record_.address.isEmpty())
    return refuse(shell_string::kLinkNoAddress, addressEdit_);
  if (record_.action == CLinkData::kOpenFile && record_.filePath.isEmpty())
    return refuse(shell_string::kLinkNoFile, browseButton_);
  QDialog::accept();
}
