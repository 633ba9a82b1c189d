#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/shell/program/shell_prompts.h"
#include "book/forms/script/script_engine.h"

namespace {

struct SeenBox {
  QString text, caption;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
};

// Answers each message box that opens with the next button of answers, noting what the box showed.
void AnswerBoxes(std::vector<QMessageBox::StandardButton> answers, std::vector<SeenBox>& seen) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, answers, &seen]() mutable {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    seen.push_back({box->text(), box->windowTitle(), box->icon(), box->standardButtons()});
    box->button(answers.front())->click();
    answers.erase(answers.begin());
    if (answers.empty()) poll->deleteLater();
  });
  poll->start(20);
}

QString StartupScript() {
  const char* data = std::getenv("VELTO_TEST_DATA");
  QFile file(QString::fromUtf8(data ? data : "tests/data") + "/../../resources/data/startup_script.js");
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
  EXPECT_EQ(seen[1].text, "3");
  EXPECT_EQ(seen[1].icon, QMessageBox::Critical);
  EXPECT_EQ(seen[1].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_EQ(seen[2].text, "5");
}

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

}  // namespace
