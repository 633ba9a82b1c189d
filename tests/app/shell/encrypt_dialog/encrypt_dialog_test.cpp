/*
 * Drives a shown encryption dialog by clicks and keystrokes and then reads the choices back
 * through its getters. Controls are found by object name, and OK is pressed by calling accept,
 * which either raises a message box and leaves the dialog open or closes it as accepted. An empty
 * string from the press therefore stands for no complaint. State builds up within a test: after a
 * refusal the next step edits the same fields, so the order of the steps matters.
 */
#include "app/shell/encrypt_dialog/encrypt_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <functional>

#include "app/shell/program/shell_strings.h"
#include "support/message_box_answer.h"

namespace {

using Control = CEncryptDlg::Control;

class EncryptDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
  }

  // The lookup needs both the name and the type to fit and gives null otherwise; callers use the
  // result unchecked, so T must be the control's class or a base of it.
  template <class T = QWidget>
  T* control(Control id) {
    return dialog_.findChild<T*>(CEncryptDlg::ControlName(id));
  }

  // Selecting the old text first makes the keys replace it: typing "abcde" over "abcd" gives
  // "abcde", not "abcdabcde". The edit must be enabled, because a disabled one takes no keys.
  void type(Control id, const QString& text) {
    QLineEdit* edit = control<QLineEdit>(id);
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  // Presses OK; the text of the message box it brought up (closed at once), or empty.
  QString pressOk() {
    return velto::testing::closeMessageBoxOf([&] { dialog_.accept(); });
  }

  CEncryptDlg dialog_;
};

TEST_F(EncryptDialogTest, StartsWithEverythingAllowedAndNoPasswordChosen) {
  for (Control id : {Control::kOpenPassword, Control::kOpenPasswordAgain, Control::kPermissionsPassword,
                     Control::kPermissionsPasswordAgain}) {
    EXPECT_FALSE(control(id)->isEnabled());
    EXPECT_EQ(control<QLineEdit>(id)->echoMode(), QLineEdit::Password);
  }
  for (Control id : {Control::kAllowPrinting, Control::kAllowCopying, Control::kAllowAnnotations}) {
    EXPECT_TRUE(control<QCheckBox>(id)->isChecked());
    EXPECT_FALSE(control(id)->isEnabled());
  }
  EXPECT_TRUE(control<QCheckBox>(Control::kNewIdentifiers)->isChecked());
  // The other tests tie the entries to the values of Method(): index 0 gives 3 and index 2 gives
  // 5.
  EXPECT_EQ(control<QComboBox>(Control::kMethod)->count(), 3);
  EXPECT_EQ(control<QComboBox>(Control::kMethod)->currentIndex(), 0);

  // Neither password chosen: the dialog says so and stays.
  EXPECT_EQ(pressOk(), ShellString(shell_string::kEncryptNoPassword));
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_NE(dialog_.result(), QDialog::Accepted);
}

TEST_F(EncryptDialogTest, AnOpenPasswordNeedsFiveMatchingCharacters) {
  control<QCheckBox>(Control::kUseOpenPassword)->click();
  EXPECT_TRUE(control(Control::kOpenPassword)->isEnabled());
  EXPECT_EQ(dialog_.focusWidget(), control(Control::kOpenPassword));
  type(Control::kOpenPassword, "abcd");
  type(Control::kOpenPasswordAgain, "abcd");
  // The two entries match, but four characters are one too few; a short password gets the same
  // message as a mismatch.
  EXPECT_EQ(pressOk(), ShellString(shell_string::kEncryptPasswordsDiffer));
  EXPECT_TRUE(dialog_.isVisible());
  // The refused text is left selected, so that the next keystroke replaces it.
  EXPECT_EQ(control<QLineEdit>(Control::kOpenPassword)->selectedText(), "abcd");

  type(Control::kOpenPassword, "abcde");
  type(Control::kOpenPasswordAgain, "abcdf");
  EXPECT_EQ(pressOk(), ShellString(shell_string::kEncryptPasswordsDiffer));
  // Only the repetition is typed again; the first field must still hold "abcde" after the refusal.
  type(Control::kOpenPasswordAgain, "abcde");
  EXPECT_EQ(pressOk(), "");
  EXPECT_EQ(dialog_.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog_.UsesOpenPassword());
  EXPECT_FALSE(dialog_.UsesPermissionsPassword());
  EXPECT_EQ(dialog_.OpenPassword(), "abcde");
  EXPECT_TRUE(dialog_.PermissionsPassword().isEmpty());
  EXPECT_EQ(dialog_.Method(), 3);
}

TEST_F(EncryptDialogTest, APermissionsPasswordAloneCarriesThePermissionsAndMethod) {
  control<QCheckBox>(Control::kUsePermissionsPassword)->click();
  for (Control id :
       {Control::kPermissionsPassword, Control::kAllowPrinting, Control::kAllowCopying, Control::kAllowAnnotations}) {
    EXPECT_TRUE(control(id)->isEnabled());
  }
  type(Control::kPermissionsPassword, "fghij");
  type(Control::kPermissionsPasswordAgain, "fghik");
  EXPECT_EQ(pressOk(), ShellString(shell_string::kEncryptPasswordsDiffer));
  // Although the repetition held the differing letter, the focus goes to the first field of the
  // pair.
  EXPECT_EQ(dialog_.focusWidget(), control(Control::kPermissionsPassword));
  type(Control::kPermissionsPasswordAgain, "fghij");
  // The box starts checked, so one click turns copying off while printing and annotations stay
  // allowed.
  control<QCheckBox>(Control::kAllowCopying)->click();
  control<QComboBox>(Control::kMethod)->setCurrentIndex(2);
  // A password typed and then unchecked again is not used.
  control<QCheckBox>(Control::kUseOpenPassword)->click();
  type(Control::kOpenPassword, "abcde");
  type(Control::kOpenPasswordAgain, "abcde");
  // The second click unchecks the box while both edits have been filled with a valid pair, so the
  // empty OpenPassword() below has to come from the box and not from the text.
  control<QCheckBox>(Control::kUseOpenPassword)->click();
  EXPECT_EQ(pressOk(), "");
  EXPECT_EQ(dialog_.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog_.UsesOpenPassword());
  EXPECT_TRUE(dialog_.OpenPassword().isEmpty());
  EXPECT_EQ(dialog_.PermissionsPassword(), "fghij");
  EXPECT_TRUE(dialog_.AllowsPrinting());
  EXPECT_FALSE(dialog_.AllowsCopying());
  EXPECT_TRUE(dialog_.AllowsAnnotations());
  EXPECT_TRUE(dialog_.NewIdentifiers());
  EXPECT_EQ(dialog_.Method(), 5);
}

}  // namespace
