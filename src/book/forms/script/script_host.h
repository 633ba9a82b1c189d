#pragma once

#include <js/experimental/JSStencil.h>
#include <jsapi.h>

#include <QObject>
#include <QPointer>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/forms/script/script_callback.h"
#include "book/forms/script/script_engine.h"

class ScriptJobQueue;
class ScriptWatchdog;

// Runs all JavaScript of the program in one engine context: documents' scripts, actions, field events, calculations
// and timer expressions. Each registered document has a world of its own, a realm with its own global object in
// which the start-up scripts ran from their compiled form: what one document's scripts change there no other
// document sees, its app.activeDocs holds only itself, and the realm goes when the document is unregistered. An
// object of one realm reached from another is opaque, and the natives act only on the document whose realm runs.
// Scripts from documents are untrusted: they see the standard classes and the program's own objects only, and an
// evaluation that runs too long or takes too much memory is stopped and reported. The host knows books only by
// their document ids; the callback object, which it owns, maps ids to books. Everything runs on the GUI thread; the
// script lock orders script work against the timer procedures and is taken before any book's document lock.
class JSHost {
 public:
  static constexpr std::uint32_t kHeapLimit = 24u << 20;

  ~JSHost();
  JSHost(const JSHost&) = delete;
  JSHost& operator=(const JSHost&) = delete;
  static constexpr std::chrono::milliseconds kDefaultRunLimit = kScriptRunLimit;

  // The host, made on the first call.
  static JSHost* instance();
  // The host when one has been made, else null.
  static JSHost* existing();
  // Shuts the host down and deletes it; answers the callback it held.
  static std::unique_ptr<PDFJSCallbackSpec> destroyInstance();

  // Starts the engine and runs the start-up scripts; does nothing when the host has started already.
  void init(std::string_view startupScript, std::unique_ptr<PDFJSCallbackSpec> callback,
            std::chrono::milliseconds runLimit = kDefaultRunLimit);
  // One more script that every document's realm runs after the start-up scripts; for documents registered later.
  void addStartupScript(std::string_view script);
  // Ends the context; the engine itself stays loaded for a later init in the same process.
  std::unique_ptr<PDFJSCallbackSpec> shutdown();
  bool initialised() const { return callback_ != nullptr; }
  PDFJSCallbackSpec* callback() const { return callback_.get(); }
  JSContext* context() const { return cx_; }

  // Evaluation in the global object of the current document's realm (the host's bare one when none is current), or
  // with the object of that realm as this and on the scope chain. False when the script failed or the document's
  // scripts are stopped; a failure has been reported.
  bool evaluate(std::string_view script);
  bool evaluateIn(JS::HandleObject object, std::string_view script);
  // The script with the current document as this; the global object when no document is current.
  bool evaluateInCurrent(std::string_view script);

  // Enters the script lock and makes the registered document current; the lock stays held either way. False for a
  // document the host does not know, one without a document object, or one whose scripts were stopped.
  bool selectDocument(const std::string& id);
  // The id the current document was registered under; empty when none is current.
  std::string currentDocumentId() const;
  // The document whose realm the engine is in now, empty outside any document's realm or when its scripts are
  // stopped: the only document that the natives act on.
  static std::string runningDocument(JSContext* cx);
  // The document object of a registered document, in its own realm; null when there is none.
  JSObject* documentObject(const std::string& id) const;
  // How many documents' realms are registered, and how many globals of documents the engine still holds.
  std::size_t registeredRealms() const { return realms_.size(); }
  static int liveDocumentGlobals();
  // How many promise jobs wait to run.
  std::size_t waitingPromiseJobs() const;
  // Stops the document's scripts until it is registered again: its timers end and nothing of it runs any more.
  void stopDocumentScripts(const std::string& id);
  bool documentScriptsStopped(const std::string& id) const;
  // How many message boxes the document's scripts have shown since it was registered.
  int countAlert(const std::string& id);
  void setIdentity(const std::string* corporation, const std::string* email, const std::string* loginName,
                   const std::string* name);

  void registerDocument(const std::string& id);
  void unregisterDocument(const std::string& id);
  // A field's script for a trigger key of its additional actions; nothing runs for keys without an event.
  void runEvent(const std::string* source, const std::string* target, const std::string* trigger,
                const std::string& script);

  std::recursive_mutex& scriptLock() { return lock_; }
  // True while an evaluation is in progress.
  bool running() const { return depth_ > 0; }
  // Runs the work once no evaluation is in progress: at once when none is and no earlier work still waits, else
  // from the event loop after the outermost evaluation has ended, in the order the work came. Dropped when the
  // context object has gone, or when the host shuts down first.
  void runWhenIdle(QObject* context, std::function<void()> work);
  std::chrono::milliseconds runLimit() const;

  // Time waiting for the user, which does not count towards the running time of a script.
  class ClockPause {
   public:
    explicit ClockPause(JSHost& host);
    ~ClockPause();
    ClockPause(const ClockPause&) = delete;
    ClockPause& operator=(const ClockPause&) = delete;

   private:
    JSHost& host_;
  };

 private:
  class Run;
  struct Preparer;
  struct DocumentRealm;

  JSHost() = default;
  bool startEngine(std::chrono::milliseconds runLimit);
  // Compiles the start-up scripts once; each document's realm runs the compiled form.
  void compileStartupScripts(std::string_view startupScript);
  // A new realm for the document with the start-up scripts run in it; null when the engine could not make one.
  std::unique_ptr<DocumentRealm> newDocumentRealm(const std::string& id);
  void runStartupScripts(DocumentRealm& realm);
  void applyIdentity(JS::HandleObject global);
  void dropRealm(std::unique_ptr<DocumentRealm> realm);
  // The world of the document registered under the id, or of the one under that id whose code runs now; null when
  // there is none.
  DocumentRealm* realmOf(const std::string& id) const;
  // Whether code of the realm may run: the host's own, or a registered document's whose scripts are not stopped.
  bool realmMayRun(JS::Realm* realm) const;
  bool evaluateWith(JS::HandleObject object, std::string_view script, JS::MutableHandleValue result);
  // Calls a function of the start-up script's bridge object with text arguments and, first, app or a document.
  bool callBridge(const char* function, JS::HandleObject first, const std::vector<std::string>& texts,
                  JS::MutableHandleValue result);
  // A property of the global object of the realm the engine is in.
  JSObject* globalObject(const char* name);
  // The global object of the current document's realm, the host's own when none is current.
  JSObject* currentGlobal() const;
  void reportFailure();
  void reportStop(int stop);
  void registerFields(const std::string& id);
  void runFieldEvent(const std::string& eventName, const std::string& script, const std::string& target);
  void runCalculate(const std::string& source, const std::string& target, const std::string& script);
  void finishOutermost(int stop);
  // Has the event loop run the waiting work, unless it is asked to already.
  void postIdleWork();
  void runIdleWork();
  // Collects the zones of closed documents' worlds together, from the event loop once no script runs, or at once
  // when kClosedZonesPerCollection of them wait.
  void postClosedZonesCollection();
  void collectClosedZones();
  void forgetZone(JS::Zone* zone);

  std::unique_ptr<PDFJSCallbackSpec> callback_;
  JSContext* cx_ = nullptr;
  JS::Realm* outerRealm_ = nullptr;
  // The host's own global, with the standard classes only: the engine is in its realm between evaluations.
  JS::PersistentRootedObject global_;
  // The start-up scripts compiled, in the order they run.
  std::vector<RefPtr<JS::Stencil>> startupScripts_;
  std::map<std::string, std::unique_ptr<DocumentRealm>> realms_;
  DocumentRealm* current_ = nullptr;
  // The identity values given so far, applied to every new realm: corporation, email, loginName, name.
  std::optional<std::string> identity_[4];
  std::unique_ptr<Preparer> preparer_;
  std::unique_ptr<ScriptWatchdog> watchdog_;
  std::unique_ptr<ScriptJobQueue> jobs_;
  std::recursive_mutex lock_;
  int depth_ = 0;
  struct IdleWork {
    QPointer<QObject> context;
    std::function<void()> work;
  };
  std::deque<IdleWork> idleWork_;
  // Delivers the waiting work from the event loop; lives as long as the context.
  std::unique_ptr<QObject> idleDispatcher_;
  bool idlePosted_ = false;
  static constexpr std::size_t kClosedZonesPerCollection = 8;
  // Zones of closed documents that no collection has freed yet; the engine's own collections take them off.
  std::vector<JS::Zone*> closedZones_;
  bool collectionPosted_ = false;
};
