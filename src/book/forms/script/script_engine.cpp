/*
 * Connects the program to the script host through free functions, so that callers need not deal
 * with the host or its callback. InitScriptEngine has to come first: it creates the callback with
 * which documents are registered, and without it registration does nothing. A document's script
 * runs between BeginDocumentScript, which takes the script lock and selects the document, and
 * EndDocumentScript, which gives the lock back. The alert prompt is kept here as well and may be
 * set before or after the start.
 */
#include "book/forms/script/script_engine.h"

#include <memory>
#include <string>
#include <utility>

#include "book/forms/script/script_callback_impl.h"
#include "book/forms/script/script_host.h"

namespace {

// Lives beside the host's callback, so that a prompt installed before the host starts reaches it.
ScriptAlertPrompt*& alertPrompt() {
  // Returned by reference, so that SetScriptAlertPrompt can assign to it.
  static ScriptAlertPrompt* prompt = nullptr;
  return prompt;
}

// The cast relies on InitScriptEngine having given the host a PDFJSCallbackImpl; another callback
// type there would break it.
PDFJSCallbackImpl* CallbackImpl() {
  JSHost* host = JSHost::existing();
  return host ? static_cast<PDFJSCallbackImpl*>(host->callback()) : nullptr;
}

std::string Utf8(const QString& text) { return text.toStdString(); }

// Builds a field event's script once the host calls it from a button's click, for example:
// "SelectImage;focus=<the field>", handed to the page window of the current document.
constexpr const char* kImageEditScript =
    "function Velto_ImageEdit() { var message = 'SelectImage;' + 'focus=' + event.targetName; "
    "return gg.sendAppMessage(message); }";

}  // namespace

bool InitScriptEngine(const QString& startupScript, std::chrono::milliseconds runLimit) {
  JSHost* host = JSHost::instance();
  // A second call changes nothing: its startup script and run limit are ignored.
  if (host->initialised()) return true;
  auto callback = std::make_unique<PDFJSCallbackImpl>();
  callback->setPrompt(alertPrompt());
  host->init(Utf8(startupScript), std::move(callback), runLimit);
  host->addStartupScript(kImageEditScript);
  return true;
}

bool ConfigureScriptEngine(const QString& corporation, const QString& email, const QString& loginName,
                           const QString& name) {
  JSHost* host = JSHost::instance();
  // The host gets pointers to these strings, which live until this function returns.
  const std::string values[] = {Utf8(corporation), Utf8(email), Utf8(loginName), Utf8(name)};
  host->setIdentity(&values[0], &values[1], &values[2], &values[3]);
  return true;
}

void ShutdownScriptEngine() { JSHost::destroyInstance(); }

bool ScriptEngineRunning() {
  JSHost* host = JSHost::existing();
  return host && host->initialised();
}

void SetScriptAlertPrompt(ScriptAlertPrompt* prompt) {
  alertPrompt() = prompt;
  if (PDFJSCallbackImpl* callback = CallbackImpl()) callback->setPrompt(prompt);
}

void RunWhenScriptsIdle(QObject* context, std::function<void()> work) {
  JSHost* host = JSHost::existing();
  // With no engine running there is no script to wait for, so the work is done at once, before
  // this call returns.
  if (!host || !host->initialised()) {
    work();
    return;
  }
  host->runWhenIdle(context, std::move(work));
}

void EndScriptTimers() {
  if (PDFJSCallbackImpl* callback = CallbackImpl()) callback->killAllTimers();
}

void RegisterScriptDocument(CPDFBook* book, const QString& id) {
  PDFJSCallbackImpl* callback = CallbackImpl();
  if (!callback) return;
  const std::string key = Utf8(id);
  // The book is entered first, so that a request made during the registration already finds it.
  callback->addDocument(key, book);
  JSHost::existing()->registerDocument(key);
}

void UnregisterScriptDocument(const QString& id) {
  PDFJSCallbackImpl* callback = CallbackImpl();
  if (!callback) return;
  const std::string key = Utf8(id);
  // The reverse order of registering: the book stays reachable while the host lets go of the
  // document and its timers end.
  JSHost::existing()->unregisterDocument(key);
  callback->killDocumentTimers(key);
  callback->removeDocument(key);
}

bool BeginDocumentScript(const QString& id) {
  JSHost* host = JSHost::existing();
  if (!host || !host->initialised()) return false;
  // On true the lock stays held, and the caller has to release it with EndDocumentScript.
  if (host->selectDocument(Utf8(id))) return true;
  // A failed selection also leaves the lock held. As the caller gets false and will not call
  // EndDocumentScript, it is released here.
  host->scriptLock().unlock();
  return false;
}

void EndDocumentScript(const QString& id) {
  (void)id;
  if (JSHost* host = JSHost::existing()) host->scriptLock().unlock();
}

void RunDocumentScript(const QString& script) {
  // Takes no lock and selects nothing: it works on the document that BeginDocumentScript made
  // current.
  if (JSHost* host = JSHost::existing()) host->evaluateInCurrent(Utf8(script));
}

void RunEventScript(const QString* script, const QString* source, const QString* target, const QString* trigger) {
  JSHost* host = JSHost::existing();
  if (!host || !script) return;
  const std::string sourceText = source ? Utf8(*source) : std::string();
  const std::string targetText = target ? Utf8(*target) : std::string();
  const std::string triggerText = trigger ? Utf8(*trigger) : std::string();
  // A null source, target or trigger stays null for the host instead of turning into empty text.
  host->runEvent(source ? &sourceText : nullptr, target ? &targetText : nullptr, trigger ? &triggerText : nullptr,
                 Utf8(*script));
}
