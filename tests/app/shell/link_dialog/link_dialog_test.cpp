/*
 * Drives the link dialog through its controls and checks both what they show and the CLinkData
 * record behind them. A test sets up record_ first and then calls open(), because the dialog takes
 * its starting state from the record. The press helpers call accept(), which either closes the
 * dialog or brings up a message box and leaves it open. File questions and message boxes would
 * wait for a user, so a subclass answers the first and the helpers close the second.
 */
#include "app/shell/link_dialog/link_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <optional>

#include "app/shell/panes/bookmarks/bookmark_color.h"
#include "app/shell/program/shell_strings.h"
#include "support/message_box_answer.h"
#include "toolkit/controls/colour/color_button.h"

namespace {

using Control = CLinkDlg::Control;

// The dialog with its file question answered by the test.
class AnsweredLinkDlg : public CLinkDlg {
 public:
  using CLinkDlg::CLinkDlg;
  // Left empty, it stands for a question the user cancelled.
  std::optional<QString> answer;
  // Counts the questions, so a test can tell a cancelled one from a click that never asked.
  int asked = 0;

 protected:
  std::optional<QString> AskFile() override {
    ++asked;
    return answer;
  }
};

// What a message box showed before the test closed it.
struct ShownBox {
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class LinkDialogTest : public ::testing::Test {
 protected:
  // Not for the constructor, since tests change record_ before the dialog is made. The window is
  // made active because several tests check which control has the focus.
  void open(int pages = 5) {
    dialog_ = std::make_unique<AnsweredLinkDlg>(pages, record_);
    dialog_->show();
    QApplication::setActiveWindow(dialog_.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
  }
  // Finds a control by its object name; a wrong type T gives null, because findChild() matches the
  // type as well.
  template <class T = QWidget>
  T* control(Control id) {
    return dialog_->findChild<T*>(CLinkDlg::ControlName(id));
  }
  // Presses OK; the text of the message box it brought up (closed at once), or empty.
  QString pressOk() {
    return velto::testing::closeMessageBoxOf([&] { dialog_->accept(); });
  }
  // Like pressOk(), but also keeps the caption and icon. Without a box the result stays empty with
  // NoIcon.
  ShownBox pressOkForBox() {
    ShownBox shown;
    // Armed before accept(), which does not return while the modal box is open. The timer fires
    // inside the box's own event loop, copies what it shows and closes it, and that lets accept()
    // go on.
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = {box->windowTitle(), box->text(), box->icon()};
        box->close();
      }
    });
    dialog_->accept();
    return shown;
  }

  // Declared before dialog_, so it outlives the dialog, which writes to it while open and not just
  // on OK.
  CLinkData record_;
  std::unique_ptr<AnsweredLinkDlg> dialog_;
};

TEST_F(LinkDialogTest, AnInvisibleRectangleHasNoLineToStyle) {
  open();
  for (Control id : {Control::kThickness, Control::kLineStyle, Control::kColour}) EXPECT_TRUE(control(id)->isEnabled());
  // The highlight still applies to an invisible rectangle, so that one control must stay enabled.
  control<QComboBox>(Control::kAppearance)->setCurrentIndex(CLinkData::kInvisibleRectangle);
  for (Control id : {Control::kThickness, Control::kLineStyle, Control::kColour})
    EXPECT_FALSE(control(id)->isEnabled());
  EXPECT_TRUE(control(Control::kHighlight)->isEnabled());
}

TEST_F(LinkDialogTest, AMissingAddressOrFileKeepsTheDialogOpen) {
  open();
  QTest::mouseClick(control(Control::kAddressAction), Qt::LeftButton);
  EXPECT_TRUE(control(Control::kAddress)->isEnabled());
  EXPECT_FALSE(control(Control::kPage)->isEnabled());
  const ShownBox box = pressOkForBox();
  EXPECT_EQ(box.text, ShellString(shell_string::kLinkNoAddress));
  EXPECT_EQ(box.caption, dialog_->windowTitle());
  EXPECT_EQ(box.icon, QMessageBox::Information);
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), control(Control::kAddress));

  // Goes on with the dialog that the refused OK left open, so switching from one action to another
  // is tested as well.
  QTest::mouseClick(control(Control::kFileAction), Qt::LeftButton);
  EXPECT_TRUE(control(Control::kBrowse)->isEnabled());
  EXPECT_FALSE(control(Control::kAddress)->isEnabled());
  EXPECT_EQ(pressOk(), ShellString(shell_string::kLinkNoFile));
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), control(Control::kBrowse));
  EXPECT_NE(ShellString(shell_string::kLinkNoAddress), ShellString(shell_string::kLinkNoFile));
}

TEST_F(LinkDialogTest, BrowseFillsThePathOnlyWhenAFileIsChosen) {
  record_.action = CLinkData::kOpenFile;
  record_.filePath = "/tmp/before.pdf";
  open();
  // No answer is set yet: the question is asked once, and both the record and the field keep the
  // old path.
  QTest::mouseClick(control(Control::kBrowse), Qt::LeftButton);
  EXPECT_EQ(dialog_->asked, 1);
  EXPECT_EQ(record_.filePath, "/tmp/before.pdf");
  EXPECT_EQ(control<QLineEdit>(Control::kFile)->text(), "/tmp/before.pdf");

  dialog_->answer = QStringLiteral("/tmp/chosen file.pdf");
  QTest::mouseClick(control(Control::kBrowse), Qt::LeftButton);
  // The record has the new path before OK is pressed.
  EXPECT_EQ(record_.filePath, "/tmp/chosen file.pdf");
  EXPECT_EQ(control<QLineEdit>(Control::kFile)->text(), "/tmp/chosen file.pdf");
  EXPECT_EQ(pressOk(), "");
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
}

TEST_F(LinkDialogTest, TheAutomaticColourIsTheNextBookmarkColour) {
  open();
  // The colour cycle is shared by the whole program and moves on with each call. It is reset, read
  // once for the expected colour, then reset again so the dialog draws that same first colour.
  ResetBookmarkColorCycle();
  const std::uint32_t expected = NextBookmarkColor();
  ResetBookmarkColorCycle();
  control<velto::toolkit::CExtColorButton>(Control::kColour)->OnColorChosen(velto::toolkit::CExtColorButton::kNoColor);
  EXPECT_EQ(control<velto::toolkit::CExtColorButton>(Control::kColour)->m_clrSelected, expected);
  EXPECT_EQ(pressOk(), "");
  EXPECT_EQ(record_.colour, expected);
}

TEST_F(LinkDialogTest, OkFillsEveryFieldOfTheRecord) {
  record_.appearance = CLinkData::kInvisibleRectangle;
  record_.highlight = 3;
  record_.pageIndex = 2;
  record_.action = CLinkData::kOpenFile;
  record_.filePath = "/tmp/kept.pdf";
  open(4);
  EXPECT_EQ(control<QComboBox>(Control::kHighlight)->currentIndex(), 3);
  EXPECT_EQ(control<QComboBox>(Control::kPage)->count(), 4);
  // The record counts pages from 0 and the box shows them from 1, so index 2 reads "3".
  EXPECT_EQ(control<QComboBox>(Control::kPage)->currentText(), "3");
  EXPECT_TRUE(control<QRadioButton>(Control::kFileAction)->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), control(Control::kBrowse));
  EXPECT_EQ(control<QComboBox>(Control::kAppearance)->currentIndex(), CLinkData::kInvisibleRectangle);
  EXPECT_FALSE(control(Control::kThickness)->isEnabled());

  control<QComboBox>(Control::kAppearance)->setCurrentIndex(CLinkData::kVisibleRectangle);
  control<QComboBox>(Control::kHighlight)->setCurrentIndex(2);
  control<QComboBox>(Control::kThickness)->setCurrentIndex(1);
  control<QComboBox>(Control::kLineStyle)->setCurrentIndex(2);
  control<velto::toolkit::CExtColorButton>(Control::kColour)->OnColorChosen(0x00FF8040);
  QTest::mouseClick(control(Control::kAddressAction), Qt::LeftButton);
  QTest::keyClicks(control(Control::kAddress), "https://example.org/");
  control<QComboBox>(Control::kPage)->setCurrentIndex(1);
  EXPECT_EQ(pressOk(), "");
  EXPECT_EQ(record_.appearance, CLinkData::kVisibleRectangle);
  EXPECT_EQ(record_.highlight, 2);
  EXPECT_EQ(record_.thickness, 1);
  EXPECT_EQ(record_.lineStyle, 2);
  EXPECT_EQ(record_.colour, 0x00FF8040u);
  EXPECT_EQ(record_.action, CLinkData::kOpenAddress);
  // The page and the file path are kept although the chosen action is the address, so switching
  // actions loses nothing entered for the others.
  EXPECT_EQ(record_.pageIndex, 1);
  EXPECT_EQ(record_.address, "https://example.org/");
  EXPECT_EQ(record_.filePath, "/tmp/kept.pdf");
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
}

}  // namespace
