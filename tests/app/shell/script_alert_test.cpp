/*
 * Opens real modal message boxes, mostly from document scripts, and checks what they show and what
 * the caller gets back. A modal box blocks the test in a nested event loop, so a polling timer is
 * started beforehand and works the buttons from inside that loop. The tests that run a script
 * start the engine, install the prompts and register the document, in that order, and undo it in
 * reverse before the prompts object goes out of scope.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/shell/program/shell_prompts.h"
#include "app/shell/program/shell_strings.h"
#include "book/forms/script/script_engine.h"
#include "support/test_data.h"

namespace {

// What a box showed, copied while it was open, since the box may be gone when the test checks it.
struct SeenBox {
  QString text, caption;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
};

// Answers each message box that opens with the next button of answers, noting what the box showed.
void AnswerBoxes(std::vector<QMessageBox::StandardButton> answers, std::vector<SeenBox>& seen) {
  auto* poll = new QTimer(qApp);
  // The lambda uses up its own copy of answers, one for each box. It holds seen by reference, so
  // the caller's vector must outlive the timer, which deletes itself only after the last answer.
  QObject::connect(poll, &QTimer::timeout, [poll, answers, &seen]() mutable {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    seen.push_back({box->text(), box->windowTitle(), box->icon(), box->standardButtons()});
    // The answer must be a button this box has, as button() gives null for others. The box is
    // noted first because the click ends it.
    box->button(answers.front())->click();
    answers.erase(answers.begin());
    if (answers.empty()) poll->deleteLater();
  });
  poll->start(20);
}

QString StartupScript() {
  QFile file(QString::fromStdString(startupScriptPath()));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ScriptAlertTest, ScriptsAskThroughRealMessageBoxes) {
  ShellPrompts prompts;
  InitScriptEngine(StartupScript());
  SetScriptAlertPrompt(&prompts);
  RegisterScriptDocument(nullptr, "doc");
  std::vector<SeenBox> seen;
  AnswerBoxes({QMessageBox::No, QMessageBox::Ok, QMessageBox::Ok}, seen);
  ASSERT_TRUE(BeginDocumentScript("doc"));
  // The second box shows what the first answered.
  RunDocumentScript("app.alert(app.alert({cMsg: 'x', nIcon: 2, nType: 2})); app.alert(5);");
  EndDocumentScript("doc");
  UnregisterScriptDocument("doc");
  SetScriptAlertPrompt(nullptr);
  ShutdownScriptEngine();

  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].text, "x");
  EXPECT_EQ(seen[0].caption, "Velto Player");
  EXPECT_EQ(seen[0].icon, QMessageBox::Question);
  EXPECT_EQ(seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
  // The inner alert runs first. Its No comes back as 3, which the outer alert shows as text; given
  // no icon or type, that box gets the error icon and a lone OK.
  EXPECT_EQ(seen[1].text, "3");
  EXPECT_EQ(seen[1].icon, QMessageBox::Critical);
  EXPECT_EQ(seen[1].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_EQ(seen[2].text, "5");
}

// Calls ask() directly, with no script engine, to check the number conversions alone: icon 3 with
// type 2, for example, is an information box with Yes and No.
TEST(ScriptAlertTest, IconsAndButtonsFollowTheScriptsNumbers) {
  ShellPrompts prompts;
  std::vector<SeenBox> seen;
  AnswerBoxes({QMessageBox::No, QMessageBox::Cancel, QMessageBox::Yes}, seen);
  EXPECT_EQ(prompts.ask("i", ScriptAlertPrompt::IconOf(3), ScriptAlertPrompt::ButtonsOf(2)), ScriptAlertPrompt::kNo);
  EXPECT_EQ(prompts.ask("w", ScriptAlertPrompt::IconOf(1), ScriptAlertPrompt::ButtonsOf(1)),
            ScriptAlertPrompt::kCancel);
  EXPECT_EQ(prompts.ask("q", ScriptAlertPrompt::IconOf(0), ScriptAlertPrompt::ButtonsOf(3)), ScriptAlertPrompt::kYes);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].icon, QMessageBox::Information);
  EXPECT_EQ(seen[1].icon, QMessageBox::Warning);
  EXPECT_EQ(seen[1].buttons, QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(seen[2].icon, QMessageBox::Critical);
  EXPECT_EQ(seen[2].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

// Does to each message box that opens the next action of the list, noting how many buttons it showed.
void ActOnBoxes(std::vector<std::function<void(QMessageBox&)>> actions,
                std::vector<QList<QAbstractButton*>::size_type>& buttons) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, actions, &buttons]() mutable {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // deleteLater() takes effect only back in the event loop, so a tick can still come when the
    // list is used up.
    if (!box || !box->isVisible() || actions.empty()) return;
    buttons.push_back(box->buttons().size());
    // Copied and taken off the list before it runs, so a tick that comes while the action is at
    // work cannot start it twice.
    const auto action = actions.front();
    actions.erase(actions.begin());
    if (actions.empty()) poll->deleteLater();
    action(*box);
  });
  poll->start(20);
}

// Finds the button by its label; null means that the box does not offer it.
QAbstractButton* StopButton(QMessageBox& box) {
  for (QAbstractButton* button : box.buttons())
    if (button->text() == ShellString(shell_string::kStopScripts)) return button;
  return nullptr;
}

TEST(ScriptAlertTest, FromTheSecondBoxOnTheUserCanStopTheDocumentsScripts) {
  ShellPrompts prompts;
  InitScriptEngine(StartupScript());
  SetScriptAlertPrompt(&prompts);
  RegisterScriptDocument(nullptr, "doc");
  std::vector<QList<QAbstractButton*>::size_type> buttons;
  // Starts true so that the check below fails if the first action never runs.
  bool offeredFirst = true;
  ActOnBoxes({[&](QMessageBox& box) {
                offeredFirst = StopButton(box) != nullptr;
                // Return takes OK, not the stop button.
                QTest::keyClick(&box, Qt::Key_Return);
              },
              [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
              [](QMessageBox& box) {
                if (QAbstractButton* stop = StopButton(box)) stop->click();
              }},
             buttons);
  ASSERT_TRUE(BeginDocumentScript("doc"));
  // The script loops for ever and catches what alert() throws, so this call returns only if the
  // stop gets past the script's own catch.
  RunDocumentScript("for (;;) { try { app.alert('nag'); } catch (e) {} }");
  EndDocumentScript("doc");
  EXPECT_FALSE(offeredFirst);
  // OK alone in the first box, then the stop button beside it in the second and third.
  EXPECT_EQ(buttons, (std::vector<QList<QAbstractButton*>::size_type>{1, 2, 2}));
  EXPECT_EQ(ShellString(shell_string::kStopScripts), "&Stop scripts of this document");
  // The document's scripts stay off until it is registered again.
  EXPECT_FALSE(BeginDocumentScript("doc"));
  UnregisterScriptDocument("doc");
  SetScriptAlertPrompt(nullptr);
  ShutdownScriptEngine();
}

TEST(ScriptAlertTest, TheQuitKeyInAScriptsBoxEndsTheScriptAndQuits) {
  ShellPrompts prompts;
  int quits = 0;
  prompts.SetQuit([&quits] { ++quits; });
  InitScriptEngine(StartupScript());
  SetScriptAlertPrompt(&prompts);
  RegisterScriptDocument(nullptr, "doc");
  std::vector<QList<QAbstractButton*>::size_type> buttons;
  ActOnBoxes({[](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Q, Qt::ControlModifier); }}, buttons);
  ASSERT_TRUE(BeginDocumentScript("doc"));
  RunDocumentScript("for (;;) { try { app.alert('nag'); } catch (e) {} }");
  EndDocumentScript("doc");
  // Had the script gone on after the key, its loop would have opened a second box.
  EXPECT_EQ(buttons.size(), 1u);
  // Leaves time for a quit that arrives through the event loop and not during the script.
  QTest::qWait(50);
  EXPECT_EQ(quits, 1);
  UnregisterScriptDocument("doc");
  SetScriptAlertPrompt(nullptr);
  ShutdownScriptEngine();
}

}  // namespace
