#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "book/forms/script/script_alert.h"
#include "script_fixture.h"

using scripttest::formDocument;
using scripttest::jsAction;
using scripttest::processEventsUntil;
using scripttest::ScriptBook;
using scripttest::ScriptEngine;
using scripttest::scriptErrors;
using scripttest::textField;

namespace {

std::string twoFields() { return formDocument({textField("a"), textField("out", {}, 40)}, "10 0 R 11 0 R"); }

TEST(ScriptLimits, RunawayScriptsAreStoppedReportedAndTheHostGoesOn) {
  ScriptEngine engine;
  ScriptBook doc(twoFields());
  const char* runaways[] = {
      "for (;;) {}",
      "(function () { var kept = []; for (var i = 0;; i++) { var s = 'x'.repeat(2 ** 28) + i;"
      " s.indexOf('y'); kept.push(s); } })()",
      "(function down(n) { return down(n + 1) + 1; })(0)",
      "(function () { var kept = []; for (;;) kept.push({n: kept.length, s: [kept.length]}); })()",
      "for (;;) { try { for (;;) {} } catch (e) {} }",
      "new Promise(function (ok) { ok(); }).then(function () { for (;;) {} })",
  };
  for (const char* script : runaways) {
    ErrorRecorder errors;
    doc.run(script);
    EXPECT_FALSE(scriptErrors(errors).empty()) << script;
    doc.run("getField('out').value = 'after'");
    EXPECT_EQ(doc.value("out"), "after") << script;
    doc.setValue("out", "");
  }
  ErrorRecorder errors;
  doc.run("for (;;) {}");
  ASSERT_EQ(scriptErrors(errors).size(), 1u);
  EXPECT_NE(scriptErrors(errors)[0].find("Javascript Error(0):the script was stopped after 200 ms"), std::string::npos);
}

TEST(ScriptLimits, ScriptsOwnGettersAndTextsAreHeldToTheSameLimit) {
  ScriptEngine engine;
  ScriptBook first(twoFields());
  ScriptBook second(twoFields());
  const char* endless[] = {
      "event.value = {toString: function () { for (;;) {} }}",
      "Object.defineProperty(event, 'value', {get: function () { for (;;) {} }, set: function () {},"
      " configurable: true})",
  };
  for (const char* script : endless) {
    first.setValue("out", "kept");
    ErrorRecorder errors;
    first.runEvent(script, "a", "out", "C");
    EXPECT_FALSE(scriptErrors(errors).empty()) << script;
    EXPECT_EQ(first.value("out"), "kept") << script;
  }
  // An end inside a text that a native reads is not swallowed: the loop around the native ends with it.
  const char* insideNatives[] = {
      "for (;;) getField('a').insertItemAt({toString: function () { for (;;) {} }})",
      "for (;;) getField('a').setItems([{toString: function () { for (;;) {} }}])",
  };
  for (const char* script : insideNatives) {
    ErrorRecorder errors;
    QElapsedTimer clock;
    clock.start();
    first.run(script);
    EXPECT_FALSE(scriptErrors(errors).empty()) << script;
    EXPECT_LT(clock.elapsed(), 3000) << script;
  }
  first.run("delete event.value; event.value = null;");
  first.runEvent("event.value = 'calculated'", "a", "out", "C");
  EXPECT_EQ(first.value("out"), "calculated");

  // A document whose id has become an endless getter still closes, and the other one goes on.
  second.run("Object.defineProperty(this, '_uid', {get: function () { for (;;) {} }})");
  ErrorRecorder errors;
  second.book().CloseDocument();
  EXPECT_FALSE(scriptErrors(errors).empty());
  first.run("getField('out').value = 'after'");
  EXPECT_EQ(first.value("out"), "after");
}

TEST(ScriptLimits, DocumentsSeeNoShellLoaderOrWebAssembly) {
  ScriptEngine engine;
  ScriptBook doc(twoFields());
  doc.run(
      "var seen = [typeof read, typeof os, typeof load, typeof print, typeof WebAssembly, typeof Debugger,"
      " typeof SharedArrayBuffer, typeof util, typeof console].join(); getField('out').value = seen;");
  EXPECT_EQ(doc.value("out"),
            "undefined,undefined,undefined,undefined,undefined,undefined,undefined,undefined,"
            "undefined");
  doc.run(
      "import('x').then(function () { getField('out').value = 'loaded'; },"
      " function () { getField('out').value = 'refused'; })");
  EXPECT_EQ(doc.value("out"), "refused");
}

// What a document's script would use to reach a file, a process or the network, if the host offered it. Each
// attempt must fail inside the script, and nothing may happen outside it: no file appears, no connection arrives.
TEST(ScriptLimits, DocumentsReachNoFileProcessOrNetwork) {
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/made").toStdString();
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x";

  const std::vector<std::string> attempts = {
      // files
      "this.saveAs('" + path + "')",
      "this.exportAsFDF({cPath: '" + path + "'})",
      "this.importDataObject('x', '" + path + "')",
      "util.readFileIntoStream('" + path + "')",
      "app.openDoc('" + path + "')",
      "os.file.writeTypedArrayToFile('" + path + "', new Uint8Array(1))",
      "snarf('" + path + "')",
      // processes
      "os.system('touch " + path + "')",
      "app.launchURL('file:///bin/sh')",
      "app.execMenuItem('Quit')",
      "new Worker('x.js')",
      // the network
      "this.submitForm('" + url + "')",
      "Net.HTTP.request({cVerb: 'GET', cURL: '" + url + "'})",
      "SOAP.request({cURL: '" + url + "', oRequest: {}})",
      "app.launchURL('" + url + "')",
      "this.getURL('" + url + "')",
      "fetch('" + url + "')",
      "new XMLHttpRequest()",
      "new WebSocket('ws://127.0.0.1/')",
      "this.mailDoc({cTo: 'a@example.org'})",
  };
  ScriptEngine engine;
  ScriptBook doc(twoFields());
  for (const std::string& attempt : attempts) {
    doc.run("var out = getField('out'); try { " + attempt +
            "; out.value = 'done'; } catch (e) { out.value = 'refused'; }");
    EXPECT_EQ(doc.value("out"), "refused") << attempt;
    doc.setValue("out", "");
  }
  // A module would be fetched from outside; the dynamic import is refused on its own.
  doc.run("import('" + url +
          "').then(function () { getField('out').value = 'loaded'; },"
          " function () { getField('out').value = 'refused'; })");
  EXPECT_EQ(doc.value("out"), "refused");
  // A request made behind the script's back would connect later, from the event loop or a worker: the listener
  // keeps waiting while the loop runs.
  bool connected = false;
  processEventsUntil(
      [&] {
        const int peer = accept(listener, nullptr, nullptr);
        if (peer >= 0) close(peer);
        connected = connected || peer >= 0;
        return connected;
      },
      1000);
  EXPECT_FALSE(connected) << "a script connected";
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
  close(listener);
}

// The program's own limit: an endless script is stopped within five seconds and the program goes on at once, its
// event loop and the document's other scripts with it.
TEST(ScriptLimits, AnEndlessScriptStopsWithinFiveSecondsAndTheProgramGoesOn) {
  ScriptEngine engine(kScriptRunLimit);
  ScriptBook doc(twoFields());
  bool queued = false;
  QTimer::singleShot(0, [&queued] { queued = true; });
  ErrorRecorder errors;
  QElapsedTimer clock;
  clock.start();
  doc.run("for (;;) {}");
  const qint64 stopped = clock.elapsed();
  EXPECT_FALSE(scriptErrors(errors).empty());
  EXPECT_LT(stopped, 5000);
  EXPECT_TRUE(processEventsUntil([&queued] { return queued; }, 500));
  EXPECT_LE(clock.elapsed(), stopped + 500);
  doc.run("getField('out').value = 'after'");
  EXPECT_EQ(doc.value("out"), "after");
}

TEST(ScriptLimits, SyntaxErrorsReportTheirLineAndChangeNothing) {
  ScriptEngine engine;
  ScriptBook doc(twoFields());
  doc.setValue("a", "before");
  ErrorRecorder errors;
  doc.run("getField('a').value = 'x';\nvar ok = 1;\nfor each (var i in [1]) {}\n");
  const std::vector<std::string> found = scriptErrors(errors);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].substr(0, 3), "3: ");
  EXPECT_EQ(doc.value("a"), "before");
  errors.clear();
  doc.run("app.setTimeOut('1', 10); getField('b').nope();");
  EXPECT_EQ(scriptErrors(errors).size(), 1u);
}

TEST(ScriptLimits, TheHostStartsAgainAfterShutdown) {
  {
    ScriptEngine first;
    ScriptBook doc(twoFields());
    doc.run("getField('out').value = 'one'");
    EXPECT_EQ(doc.value("out"), "one");
  }
  EXPECT_FALSE(ScriptEngineRunning());
  ScriptEngine second;
  ScriptBook doc(formDocument({textField("out")}, "10 0 R", "/Names << /JavaScript << /Names [(s) 100 0 R] >> >>",
                              {{100, scripttest::jsAction("getField('out').value = 'at open'")}}));
  EXPECT_EQ(doc.value("out"), "at open");
}

//----- Timers

// A message box that, like a real one, keeps the event loop running while it waits for the user.
class WaitingPrompt : public ScriptAlertPrompt {
 public:
  int ask(const QString& message, Icon, Buttons) override {
    messages.push_back(message);
    processEventsUntil([] { return false; }, waitMilliseconds);
    return kOk;
  }
  std::vector<QString> messages;
  int waitMilliseconds = 300;
};

TEST(ScriptTimers, IntervalsRunUntilTheyClearThemselves) {
  ScriptEngine engine;
  ScriptBook doc(twoFields());
  doc.run(
      "var runs = 0; var t = app.setInterval('runs++; getField(\"a\").value = runs;"
      " if (runs == 3) app.clearInterval(t);', 10); getField('out').value = t._id;");
  EXPECT_TRUE(QString::fromStdString(doc.value("out")).contains(QRegularExpression("^[0-9A-F]{8}$")))
      << doc.value("out");
  processEventsUntil([] { return false; }, 300);
  EXPECT_EQ(doc.value("a"), "3");

  doc.run("var once = app.setTimeOut('getField(\"out\").value = \"fired\"', 10);");
  EXPECT_TRUE(processEventsUntil([&] { return doc.value("out") == "fired"; }));
  doc.run("app.clearTimeOut(once);");
}

TEST(ScriptTimers, ClosingADocumentEndsOnlyItsOwnTimers) {
  for (const bool withWindow : {true, false}) {
    ScriptEngine engine;
    ScriptBook first(twoFields());
    ScriptBook second(twoFields());
    const char* counter = "var n = 0; app.setInterval('n++; getField(\"a\").value = n;', 10);";
    first.run(counter);
    second.run(counter);
    if (!withWindow) first.book().GetView()->SetWindow(nullptr);
    first.book().CloseDocument();
    const std::string before = second.value("a");
    processEventsUntil([&] { return second.value("a") != before; });
    EXPECT_NE(second.value("a"), before) << withWindow;
    ErrorRecorder errors;
    processEventsUntil([] { return false; }, 100);
    EXPECT_TRUE(scriptErrors(errors).empty()) << withWindow;
  }
}

TEST(ScriptTimers, ATimerDueDuringAnAlertWaitsForTheScript) {
  ScriptEngine engine;
  WaitingPrompt prompt;
  SetScriptAlertPrompt(&prompt);
  ScriptBook first(twoFields());
  ScriptBook second(twoFields());
  second.run("app.setTimeOut('getField(\"a\").value = \"timer\"', 20);");
  // The alert waits 300 ms with the event loop running; the timer of the other document falls due meanwhile.
  first.run("app.alert('wait'); getField('out').value = 'own'; getField('a').value = getField('a').value + '!';");
  SetScriptAlertPrompt(nullptr);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(first.value("out"), "own");
  EXPECT_EQ(second.value("out"), "<none>");
  EXPECT_TRUE(processEventsUntil([&] { return second.value("a") == "timer"; }));
  EXPECT_EQ(first.value("a"), "!");
}

// A message box that does other work of the program while it waits, as the event loop of a real one may.
class BusyPrompt : public ScriptAlertPrompt {
 public:
  int ask(const QString&, Icon, Buttons) override {
    if (during) during();
    return kOk;
  }
  std::function<void()> during;
};

TEST(ScriptTimers, DocumentsAndActionsArrivingDuringAnAlertWaitForTheScript) {
  ScriptEngine engine;
  BusyPrompt prompt;
  SetScriptAlertPrompt(&prompt);
  ScriptBook first(formDocument({textField("a"), textField("out", {}, 40)}, "10 0 R 11 0 R", {},
                                {{100, jsAction("getField('a').value = getField('out').value")}}));
  std::unique_ptr<ScriptBook> second;
  ErrorRecorder errors;
  prompt.during = [&] {
    second = std::make_unique<ScriptBook>(formDocument({textField("out")}, "10 0 R",
                                                       "/Names << /JavaScript << /Names [(open) 100 0 R] >> >>",
                                                       {{100, jsAction("getField('out').value = 'opened'")}}));
    first.executeAction(100, 0, nullptr);
    // A script started in here runs on the clock of the one that waits: it is stopped like any other.
    RunDocumentScript("var t = Date.now(); while (Date.now() - t < 1000) {}");
  };
  first.run("app.alert('wait'); getField('out').value = app.currentDoc === this ? 'own' : 'other';");
  SetScriptAlertPrompt(nullptr);
  EXPECT_EQ(first.value("out"), "own");
  ASSERT_TRUE(second);
  // Neither the other document's script nor the action has run inside the script.
  EXPECT_EQ(second->value("out"), "<none>");
  EXPECT_EQ(first.value("a"), "<none>");
  EXPECT_TRUE(processEventsUntil([&] { return second->value("out") == "opened"; }));
  EXPECT_EQ(first.value("a"), "own");
  const std::vector<std::string> reported = scriptErrors(errors);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("stopped after 200 ms"), std::string::npos) << reported[0];
}

TEST(ScriptTimers, TimersKeepAFloorAndMissTheTicksAnAlertHeldUp) {
  ScriptEngine engine;
  WaitingPrompt prompt;
  ScriptBook first(twoFields());
  ScriptBook second(twoFields());
  // At 0 ms an interval would run on every pass of the event loop; a one-shot timeout of 0 ms still fires.
  second.run("var n = 0; var t = app.setInterval('n++', 0); app.setTimeOut('getField(\"out\").value = \"once\"', 0);");
  processEventsUntil([] { return false; }, 200);
  second.run("app.clearInterval(t); getField('a').value = n;");
  EXPECT_EQ(second.value("out"), "once");
  EXPECT_GT(std::stoi(second.value("a")), 0);
  EXPECT_LE(std::stoi(second.value("a")), 25);

  // An interval of 10 ms falls due some thirty times while an alert waits 300 ms: it runs once afterwards.
  second.run("n = 0; t = app.setInterval('n++', 10);");
  SetScriptAlertPrompt(&prompt);
  first.run("app.alert('wait');");
  SetScriptAlertPrompt(nullptr);
  second.run("getField('a').value = n;");
  const int before = std::stoi(second.value("a"));
  QCoreApplication::processEvents();
  second.run("app.clearInterval(t); getField('a').value = n;");
  EXPECT_LE(std::stoi(second.value("a")) - before, 2);
}

TEST(ScriptTimers, AlertsTakeEitherFormAndTimeWaitingDoesNotCount) {
  ScriptEngine engine;
  WaitingPrompt prompt;
  SetScriptAlertPrompt(&prompt);
  ScriptBook doc(twoFields());
  ErrorRecorder errors;
  doc.run(
      "app.alert(5); app.alert(true); app.alert({cMsg: 'obj', nIcon: 2, nType: 2}); app.alert('text', 1);"
      " app.alert(); app.alert({cMsg: 'x'}, 1);");
  SetScriptAlertPrompt(nullptr);
  EXPECT_EQ(prompt.messages, (std::vector<QString>{"5", "true", "obj", "text"}));
  // Four waits of 300 ms are more than the limit of 200 ms, yet the script was not stopped.
  EXPECT_TRUE(scriptErrors(errors).empty());
}

}  // namespace
