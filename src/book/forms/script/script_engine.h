#pragma once

#include <QString>
#include <chrono>
#include <functional>

class CPDFBook;
class QObject;
class ScriptAlertPrompt;

// The program's entry points into the script host. All run on the GUI thread.

// How long one evaluation of a document's script may run before it is stopped: with the watchdog's poll and the
// unwinding after it, an endless script ends well inside five seconds.
inline constexpr std::chrono::milliseconds kScriptRunLimit = std::chrono::seconds(4);

// Starts the host with the start-up script; runLimit is how long one evaluation may run. Always true.
bool InitScriptEngine(const QString& startupScript, std::chrono::milliseconds runLimit = kScriptRunLimit);
bool ConfigureScriptEngine(const QString& corporation, const QString& email, const QString& loginName,
                           const QString& name);
// Ends the host; a later InitScriptEngine starts a new one.
void ShutdownScriptEngine();
bool ScriptEngineRunning();
// Where app.alert shows its message boxes; null shows none and answers OK. The prompt stays the caller's.
void SetScriptAlertPrompt(ScriptAlertPrompt* prompt);

// Runs the work at once when no script is in progress, else once the outermost one has ended (its alert may be
// waiting for the user): a document registered, a document's scripts or an action run inside another script would
// make their document current under it. Work waits in the order it came; it is dropped when the context goes.
void RunWhenScriptsIdle(QObject* context, std::function<void()> work);

// Ends the script timers of every document, for the program is quitting: none of them may hold up its end.
void EndScriptTimers();

void RegisterScriptDocument(CPDFBook* book, const QString& id);
void UnregisterScriptDocument(const QString& id);

// Makes the document current and takes the script lock until EndDocumentScript; false, holding nothing, when the
// host does not know the document.
bool BeginDocumentScript(const QString& id);
void EndDocumentScript(const QString& id);
// A script of the current document, between BeginDocumentScript and EndDocumentScript.
void RunDocumentScript(const QString& script);
// A field's script for a trigger key ("U", "D", "E", "X", "Fo", "Bl", "C"); null arguments are absent.
void RunEventScript(const QString* script, const QString* source, const QString* target, const QString* trigger);
