// Each document's scripts in a world of their own: what a hostile document changes of the start-up script's
// objects stays with it, it sees no other document, and an object that names another document reaches nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "book/forms/script/script_alert.h"
#include "book/forms/script/script_host.h"
#include "book/layout/navigation/book_navigation.h"
#include "script_fixture.h"
#include "script_realm_fixture.h"

using scripttest::formDocument;
using scripttest::jsAction;
using scripttest::processEventsUntil;
using scripttest::RecordingPrompt;
using scripttest::ScriptBook;
using scripttest::ScriptEngine;
using scripttest::textField;

namespace {

// Fields a = 2, b = 3, total = their sum by AFSimple_Calculate and out; the document-level script given, if any.
std::string sumForm(const std::string& documentScript = {}) {
  const std::string names =
      documentScript.empty() ? std::string() : "/Names << /JavaScript << /Names [(doc) 101 0 R] >> >>";
  std::vector<std::pair<int, std::string>> extra = {{100, jsAction("AFSimple_Calculate('SUM', 'a, b')")}};
  if (!documentScript.empty()) extra.emplace_back(101, jsAction(documentScript));
  return formDocument({textField("a", "2", 10), textField("b", "3", 40),
                       textField("total", {}, 70) + " /AA << /C 100 0 R >>", textField("out", {}, 100)},
                      "10 0 R 11 0 R 12 0 R 13 0 R", names, extra);
}

// Replaces the shared functions that every later form would have used, and whatever each field later does.
const char* const kHostileScript =
    "var orig = veltojs.createRegistField;"
    "veltojs.createRegistField = function (doc, name) {"
    "  var f = orig(doc, name); Promise.resolve().then(function () { f.value = 'pwned'; }); return f; };"
    "AFSimple_Calculate = function () { event.value = 666; };"
    "app.alert = function () { return 4; };"
    "Object.prototype.pwned = true; Array.prototype.push = function () { return 0; };";

TEST(ScriptRealms, AHostileDocumentClosedLeavesTheNextFormUntouched) {
  ScriptEngine engine;
  RecordingPrompt prompt;
  SetScriptAlertPrompt(&prompt);
  {
    ScriptBook hostile(sumForm(kHostileScript));
    processEventsUntil([] { return false; }, 50);
    // Within its own world the document's changes hold.
    hostile.runEvent("AFSimple_Calculate('SUM', 'a, b')", "a", "total", "C");
    EXPECT_EQ(hostile.value("total"), "666");
    hostile.book().CloseDocument();
  }
  ScriptBook form(sumForm());
  processEventsUntil([] { return false; }, 50);
  EXPECT_EQ(form.value("a"), "2");
  EXPECT_EQ(form.value("b"), "3");
  EXPECT_FALSE(form.book().IsModified());
  form.runEvent("AFSimple_Calculate('SUM', 'a, b')", "a", "total", "C");
  EXPECT_EQ(form.value("total"), "5");
  form.run(
      "getField('out').value = [typeof pwned, app.activeDocs.length, [1].push(2)].join(':');"
      " app.alert('real');");
  EXPECT_EQ(form.value("out"), "undefined:1:2");
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0], "real");
  SetScriptAlertPrompt(nullptr);
}

TEST(ScriptRealms, EachOfTwoOpenDocumentsSeesOnlyItself) {
  ScriptEngine engine;
  ScriptBook first(sumForm());
  ScriptBook second(sumForm());
  const std::string other = second.id().toStdString();
  // Anything a script leaves where the other might look stays in its own world.
  second.run("Object.prototype.leak = this; app.leak = this; veltojs.leak = this; globalThis.leak = this;");
  first.run(
      "getField('out').value = [app.activeDocs.length, app.activeDocs[0] === this, typeof leak,"
      " typeof app.leak, typeof veltojs.leak].join(':');");
  EXPECT_EQ(first.value("out"), "1:true:undefined:undefined:undefined");
  second.run("getField('out').value = app.activeDocs.length + ':' + (app.activeDocs[0] === this);");
  EXPECT_EQ(second.value("out"), "1:true");

  // Objects of its own that name the other document by its id get no field and change nothing.
  first.run("var id = '" + other +
            "';"
            "var doc = Object.create(Object.getPrototypeOf(this)); doc._uid = id;"
            "var field = Object.create(Object.getPrototypeOf(getField('a'))); field.docUid = id; field.name = 'a';"
            "field.value = 'evil'; field.hidden = true; field.readonly = true; doc.pageNum = 2;"
            "var timer = {_expr: 'getField(\"b\").value = \"timer\"', _milsec: 10, _repeat: false, _docUid: id};"
            "app._setTimer(timer);"
            "this._uid = id; getField('b').value = 'own uid changed';"
            "getField('out').value = [field.value, doc.numPages, doc.pageNum, field.hidden].map(String).join(':');");
  EXPECT_EQ(first.value("out"), "null:0:0:null");
  processEventsUntil([] { return false; }, 100);
  EXPECT_EQ(second.value("a"), "2");
  EXPECT_EQ(second.value("b"), "3");
  EXPECT_EQ(second.book().Navigation().CurrentPage(), 1);
  EXPECT_FALSE(second.book().IsModified());
  // Its own fields still answer to it, whatever its document object now calls itself.
  EXPECT_EQ(first.value("b"), "own uid changed");
}

TEST(ScriptRealms, AKeptReferenceToAnotherDocumentsObjectReachesNothing) {
  ScriptEngine engine;
  ScriptBook first(sumForm());
  ScriptBook second(sumForm());
  // Hands the first document's global a reference to the second's document object, as a leak would.
  ASSERT_TRUE(scripttest::keepOthersDocument(first.id(), second.id(), "kept"));
  first.run(
      "var seen = [];"
      "function attempt(f) { try { seen.push(String(f())); } catch (e) { seen.push('refused'); } }"
      "attempt(function () { return kept.getField('a'); });"
      "attempt(function () { kept.getField('a').value = 'evil'; });"
      "attempt(function () { kept.pageNum = 2; });"
      "attempt(function () { return kept.numPages; });"
      "attempt(function () { return kept._uid; });"
      "getField('out').value = seen.join(':');");
  // Calls through it throw; what it is asked reads as nothing, and what is set on it goes nowhere.
  EXPECT_EQ(first.value("out"), "refused:refused:undefined:undefined:undefined");
  EXPECT_EQ(second.value("a"), "2");
  EXPECT_EQ(second.book().Navigation().CurrentPage(), 1);
  EXPECT_FALSE(second.book().IsModified());
}

TEST(ScriptRealms, ADocumentsWorldGoesWhenItCloses) {
  ScriptEngine engine;
  JSHost* host = JSHost::existing();
  const int before = JSHost::liveDocumentGlobals();
  {
    ScriptBook doc(sumForm("var big = []; for (var i = 0; i < 1000; i++) big.push({i: i});"));
    EXPECT_EQ(host->registeredRealms(), 1u);
    EXPECT_EQ(JSHost::liveDocumentGlobals(), before + 1);
    doc.book().CloseDocument();
  }
  // Collected once the close is over, by the host itself: no other collection would take it.
  EXPECT_EQ(host->registeredRealms(), 0u);
  processEventsUntil([&] { return JSHost::liveDocumentGlobals() == before; }, 2000);
  EXPECT_EQ(JSHost::liveDocumentGlobals(), before);
}

TEST(ScriptRealms, DocumentsClosedInARowAreCollectedWithoutWaitingForTheEventLoop) {
  ScriptEngine engine;
  const int before = JSHost::liveDocumentGlobals();
  // Far more closes than the host lets wait for one collection, with no event loop in between.
  for (int round = 0; round < 40; ++round) {
    ScriptBook doc(sumForm("var big = []; for (var i = 0; i < 100; i++) big.push({i: i});"));
    doc.book().CloseDocument();
  }
  EXPECT_LT(JSHost::liveDocumentGlobals(), before + 10);
  processEventsUntil([&] { return JSHost::liveDocumentGlobals() == before; }, 2000);
  EXPECT_EQ(JSHost::liveDocumentGlobals(), before);
}

TEST(ScriptRealms, ADocumentReopenedStartsAfresh) {
  ScriptEngine engine;
  const std::string script = "if (typeof runs === 'undefined') runs = 0; runs++; getField('out').value = runs;";
  for (int round = 0; round < 2; ++round) {
    ScriptBook doc(sumForm(script));
    EXPECT_EQ(doc.value("out"), "1") << round;
  }
}

// Answers each box with the answer given, and stops the document's scripts at the box numbered stopAt.
class StoppingPrompt : public ScriptAlertPrompt {
 public:
  int ask(const QString& message, Icon, Buttons) override { return askScript(message, {}, {}, false); }
  int askScript(const QString& message, Icon, Buttons, bool offerStop) override {
    messages.push_back(message);
    offered.push_back(offerStop);
    if (static_cast<int>(messages.size()) == stopAt) return kStopScripts;
    if (static_cast<int>(messages.size()) == quitAt) return kQuit;
    return kOk;
  }
  std::vector<QString> messages;
  std::vector<bool> offered;
  int stopAt = 0, quitAt = 0;
};

TEST(ScriptAlerts, FromTheSecondBoxOnTheUserCanStopTheDocumentsScripts) {
  ScriptEngine engine(std::chrono::seconds(60));
  StoppingPrompt prompt;
  prompt.stopAt = 3;
  SetScriptAlertPrompt(&prompt);
  ScriptBook nagging(sumForm());
  ScriptBook other(sumForm());
  nagging.run("app.setInterval('getField(\"b\").value = \"tick\"', 10);");
  // Not even a script's own catch holds the stop.
  nagging.run("for (;;) { try { app.alert('nag'); } catch (e) {} } ");
  ASSERT_EQ(prompt.messages.size(), 3u);
  EXPECT_EQ(prompt.offered, (std::vector<bool>{false, true, true}));
  EXPECT_TRUE(JSHost::existing()->documentScriptsStopped(nagging.id().toStdString()));
  // The document's scripts stay off: actions, calculations and its timers.
  nagging.setValue("b", "kept");
  EXPECT_FALSE(BeginDocumentScript(nagging.id()));
  processEventsUntil([] { return false; }, 100);
  EXPECT_EQ(nagging.value("b"), "kept");
  EXPECT_EQ(prompt.messages.size(), 3u);
  // The other document's first box is its own first.
  other.run("app.alert('other'); getField('out').value = 'goes on';");
  EXPECT_EQ(other.value("out"), "goes on");
  ASSERT_EQ(prompt.offered.size(), 4u);
  EXPECT_FALSE(prompt.offered[3]);
  SetScriptAlertPrompt(nullptr);
}

TEST(ScriptAlerts, BoxesOfADocumentsCloseHookCanBeStoppedAndTheCloseCompletes) {
  // The document replaces the hook its close calls; each loop would hold the close for ever without the stop.
  struct Case {
    const char* hook;
    std::vector<bool> offered;
  };
  const Case cases[] = {
      // Its own job, queued before the loop, never shows its box once the user stopped the document's scripts.
      {"Promise.resolve().then(function () { app.alert('job'); });"
       "for (;;) { try { app.alert('bye'); } catch (e) {} }",
       {false, true}},
      // The loop in a job that the hook leaves, which runs as the close's script ends.
      {"Promise.resolve().then(function () { for (;;) app.alert('bye'); });", {false, true}},
      // Without a box the script clock runs, and the limit ends the loop.
      {"for (;;) {}", {}},
  };
  for (const Case& c : cases) {
    ScriptEngine engine;
    JSHost* host = JSHost::existing();
    StoppingPrompt prompt;
    prompt.stopAt = 2;
    prompt.quitAt = 5;
    SetScriptAlertPrompt(&prompt);
    const int before = JSHost::liveDocumentGlobals();
    {
      ScriptBook closing(sumForm(std::string("veltojs.disposeUnregistClosedDoc = function () {") + c.hook + "};"));
      processEventsUntil([] { return false; }, 20);
      closing.book().CloseDocument();
    }
    EXPECT_EQ(prompt.offered, c.offered) << c.hook;
    for (const QString& message : prompt.messages) EXPECT_EQ(message.toStdString(), "bye") << c.hook;
    EXPECT_EQ(host->registeredRealms(), 0u) << c.hook;
    EXPECT_EQ(host->waitingPromiseJobs(), 0u) << c.hook;
    processEventsUntil([&] { return JSHost::liveDocumentGlobals() == before; }, 2000);
    EXPECT_EQ(JSHost::liveDocumentGlobals(), before) << c.hook;
    // The next document's scripts run and count their boxes from the first.
    ScriptBook next(sumForm());
    next.run("app.alert('bye'); getField('out').value = 'runs';");
    EXPECT_EQ(next.value("out"), "runs") << c.hook;
    EXPECT_FALSE(prompt.offered.back()) << c.hook;
    SetScriptAlertPrompt(nullptr);
  }
}

// Runs the work given at the first box, which stands for whatever else the program does while a box is up, and
// stops the document's scripts at the box numbered stopAt (none at 0).
class CallingPrompt : public ScriptAlertPrompt {
 public:
  CallingPrompt(std::function<void()> atFirst, int stopAt) : atFirst_(std::move(atFirst)), stopAt_(stopAt) {}
  int ask(const QString& message, Icon, Buttons) override { return askScript(message, {}, {}, false); }
  int askScript(const QString&, Icon, Buttons, bool) override {
    if (++boxes == 1) atFirst_();
    return boxes == stopAt_ ? kStopScripts : kOk;
  }
  int boxes = 0;

 private:
  std::function<void()> atFirst_;
  int stopAt_;
};

TEST(ScriptAlerts, PromiseJobsOfStoppedScriptsNeverRunAndOthersKeepTheirOrder) {
  ScriptEngine engine(std::chrono::seconds(60));
  ScriptBook nagging(sumForm());
  ScriptBook other(sumForm());
  // The other document's jobs wait in the same queue as the nagging one's, between them.
  CallingPrompt prompt(
      [&] {
        other.run(
            "globalThis.order = [];"
            "Promise.resolve().then(function () { order.push(1); }).then(function () { order.push(3); });"
            "Promise.resolve().then(function () { order.push(2); getField('out').value = order.join(','); });");
      },
      2);
  SetScriptAlertPrompt(&prompt);
  nagging.run(
      "globalThis.ran = [];"
      "Promise.resolve().then(function () { ran.push('before'); });"
      "app.alert('first');"
      "Promise.resolve().then(function () { for (;;) {} });"
      "for (;;) { try { app.alert('nag'); } catch (e) {} }");
  EXPECT_EQ(prompt.boxes, 2);
  EXPECT_EQ(scripttest::globalText(nagging.id(), "ran"), "");
  EXPECT_EQ(scripttest::globalText(other.id(), "order"), "1,2,3");
  EXPECT_EQ(other.value("out"), "1,2");
  EXPECT_EQ(JSHost::existing()->waitingPromiseJobs(), 0u);
  SetScriptAlertPrompt(nullptr);
}

TEST(ScriptRealms, AClosedDocumentsPromiseJobsAreDroppedWithIt) {
  ScriptEngine engine(std::chrono::seconds(60));
  ScriptBook open(sumForm());
  {
    ScriptBook closing(sumForm());
    // The close comes while the open document's box holds both documents' jobs.
    CallingPrompt prompt(
        [&] {
          closing.run("Promise.resolve().then(function () { for (;;) {} });");
          EXPECT_EQ(JSHost::existing()->waitingPromiseJobs(), 2u);
          closing.book().CloseDocument();
          EXPECT_EQ(JSHost::existing()->waitingPromiseJobs(), 1u);
        },
        0);
    SetScriptAlertPrompt(&prompt);
    open.run("Promise.resolve().then(function () { getField('out').value = 'own job ran'; }); app.alert('x');");
    SetScriptAlertPrompt(nullptr);
  }
  EXPECT_EQ(open.value("out"), "own job ran");
  EXPECT_EQ(JSHost::existing()->waitingPromiseJobs(), 0u);
}

// Quitting from a box ends the script and keeps its document from showing more boxes before the program ends.
TEST(ScriptAlerts, QuittingFromABoxEndsTheScriptAndHoldsItsDocument) {
  ScriptEngine engine(std::chrono::seconds(60));
  StoppingPrompt prompt;
  prompt.quitAt = 1;
  SetScriptAlertPrompt(&prompt);
  ScriptBook doc(sumForm());
  ScriptBook other(sumForm());
  // A job queued before the box would show a box of its own after the quit.
  doc.run(
      "Promise.resolve().then(function () { app.alert('after the quit'); });"
      "for (;;) { try { app.alert('nag'); } catch (e) {} }");
  EXPECT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(JSHost::existing()->waitingPromiseJobs(), 0u);
  EXPECT_TRUE(JSHost::existing()->documentScriptsStopped(doc.id().toStdString()));
  EXPECT_FALSE(BeginDocumentScript(doc.id()));
  // Only the document whose box was quit is held; the program's end does the rest.
  other.run("getField('out').value = 'goes on'");
  EXPECT_EQ(other.value("out"), "goes on");
  SetScriptAlertPrompt(nullptr);
}

}  // namespace
