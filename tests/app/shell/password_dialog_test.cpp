#include "app/shell/password/password_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "app/shell/program/shell_prompts.h"
#include "book/core/password/open_password.h"

namespace {

// Types into the next password dialog and presses OK, or cancels it; with `firstLine`, what its first line said.
void AnswerNextDialog(const QString& text, bool ok, QString* firstLine = nullptr) {
  QTimer::singleShot(0, [text, ok, firstLine] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = dynamic_cast<CUserPasswdDlg*>(widget);
      if (!dialog || !dialog->isVisible()) continue;
      if (firstLine != nullptr) *firstLine = dialog->FirstLine()->text();
      dialog->PasswordField()->setText(text);
      ok ? dialog->accept() : dialog->reject();
      return;
    }
  });
}

}  // namespace

TEST(PasswordDialogTest, LinesAndMaskedField) {
  CUserPasswdDlg plain;
  EXPECT_EQ(plain.PasswordField()->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(plain.FirstLine()->text().isEmpty());
  EXPECT_EQ(plain.SecondLine()->text(), "is protected. Please enter a Document Open Password.");
  CUserPasswdDlg named(nullptr, "/books/secret.pdf", "Type the owner's password.");
  EXPECT_EQ(named.FirstLine()->text(), "secret.pdf");
  EXPECT_EQ(named.SecondLine()->text(), "Type the owner's password.");
  // A name from outside that looks like markup is shown as it is written.
  CUserPasswdDlg marked(nullptr, "<h1>big<img src=x>.pdf", "<i>see</i>");
  EXPECT_EQ(marked.FirstLine()->text(), "<h1>big<img src=x>.pdf");
  EXPECT_EQ(marked.FirstLine()->textFormat(), Qt::PlainText);
  EXPECT_EQ(marked.SecondLine()->textFormat(), Qt::PlainText);
  // The template's line is read at a glance: it is laid out on one line, not broken in two.
  plain.show();
  QApplication::processEvents();
  EXPECT_LT(plain.SecondLine()->height(), 2 * plain.SecondLine()->fontMetrics().lineSpacing());
}

TEST(PasswordDialogTest, PromptsAnswerWithTheTypedPassword) {
  ShellPrompts prompts;
  AnswerNextDialog("", true);
  EXPECT_EQ(prompts.askPassword({}, 1, {}), std::optional<std::string>(""));
  AnswerNextDialog("geheim", false);
  EXPECT_EQ(prompts.askPassword({}, 1, {}), std::nullopt);
  // A long password is cut to what the engine takes, never inside a character.
  const QString longPassword = QString(126, u'a') + QString::fromUtf8("한글");
  AnswerNextDialog(longPassword, true);
  const auto cut = prompts.askPassword({}, 1, {});
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), 126u);
  // A character that ends right at the limit stays.
  AnswerNextDialog(QString(124, u'a') + QString::fromUtf8("한") + QStringLiteral("bb"), true);
  const auto whole = prompts.askPassword({}, 1, {});
  ASSERT_TRUE(whole);
  EXPECT_EQ(QString::fromStdString(*whole), QString(124, u'a') + QString::fromUtf8("한"));
  AnswerNextDialog(QString::fromUtf8("암호"), true);
  EXPECT_EQ(prompts.askPassword({}, 2, {}), std::optional<std::string>("암호"));
  // The usual second line, "is protected. ...", follows the name of the document being opened.
  QString named;
  AnswerNextDialog("x", true, &named);
  EXPECT_EQ(prompts.askPassword("/books/secret.pdf", 1, {}), std::optional<std::string>("x"));
  EXPECT_EQ(named, "secret.pdf");
}
