#include "book/forms/script/script_host.h"

#include <js/CallAndConstruct.h>
#include <js/CompilationAndEvaluation.h>
#include <js/ContextOptions.h>
#include <js/Conversions.h>
#include <js/Equality.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GlobalObject.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/PropertyAndElement.h>
#include <js/Realm.h>
#include <js/SourceText.h>
#include <js/Stack.h>
#include <js/Warnings.h>
#include <js/Wrapper.h>
#include <js/Zone.h>
#include <jsfriendapi.h>

#include <QMetaObject>
#include <QString>
#include <atomic>
#include <cstdlib>

#include "book/forms/fields/field_value_limit.h"
#include "book/forms/script/builtins_cache.h"
#include "book/forms/script/script_job_queue.h"
#include "book/forms/script/script_natives.h"
#include "book/forms/script/script_values.h"
#include "book/forms/script/script_watchdog.h"

namespace {

constexpr const char* kScriptFileName = "JSCODE_APP";
// Well below the GUI thread's stack, so that endless recursion ends as a reported error.
constexpr std::size_t kNativeStackQuota = std::size_t{1} << 20;

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// The globals of documents' realms, counted until the engine has collected them.
std::atomic<int> liveDocumentGlobalCount{0};
const JSClassOps kDocumentGlobalOps = {
    nullptr,                         // addProperty
    nullptr,                         // delProperty
    nullptr,                         // enumerate
    JS_NewEnumerateStandardClasses,  // newEnumerate
    JS_ResolveStandardClass,         // resolve
    JS_MayResolveStandardClass,      // mayResolve
    [](JS::GCContext*, JSObject*) { --liveDocumentGlobalCount; },
    nullptr,                   // call
    nullptr,                   // construct
    JS_GlobalObjectTraceHook,  // trace
};
const JSClass kDocumentGlobalClass = {
    "global", JSCLASS_GLOBAL_FLAGS | JSCLASS_FOREGROUND_FINALIZE, &kDocumentGlobalOps, nullptr, nullptr, nullptr};

// What one realm reaches of another's objects: nothing. Every property, call and prototype of such an object is
// refused, so that a document's script that got hold of another document's object can neither read nor change it.
JSObject* WrapOpaque(JSContext* cx, JS::HandleObject, JS::HandleObject object) {
  return js::Wrapper::New(cx, object, &js::OpaqueCrossCompartmentWrapper::singleton);
}
const JSWrapObjectCallbacks kOpaqueWrapping = {WrapOpaque, nullptr};

std::unique_ptr<JSHost>& hostSlot() {
  static std::unique_ptr<JSHost> host;
  return host;
}

// The engine is started once per process; it cannot start again after it shut down, so it shuts down at exit,
// after a host that is still running.
bool EngineLoaded() {
  static const bool loaded = [] {
    builtins_cache::prepare();
    if (!JS_Init()) return false;
    std::atexit([] {
      JSHost::destroyInstance();
      JS_ShutDown();
    });
    return true;
  }();
  return loaded;
}

const char* const kColorScript =
    "color = {  transparent : [ 'T' ], black: [ 'G', 0 ], white: [ 'G', 1 ], red : [ 'RGB', 1,0,0 ], green : [ "
    "'RGB', 0,1,0 ], blue : [ 'RGB', 0,0,1 ], cyan : [ 'CMYK', 1,0,0,0 ], magenta : [ 'CMYK', 0,1,0,0 ], yellow : [ "
    "'CMYK', 0,0,1,0 ],  dkGray : [ 'G', 0.25 ], gray : [ 'G', 0.5 ], ltGray : [ 'G', 0.75 ] };";
const char* const kDisplayScript = "display = {visible : 3, hidden : 0, noPrint : 2, noView : 1};";
const char* const kIdentityScript =
    "identity = { corporation : '', email : '', loginName : '', name : '', _uid : 'identity' };";

}  // namespace

//----- The evaluation in progress

// Brackets one evaluation: the outermost of nested ones starts the watchdog and, at its end, runs the promise jobs
// within the same limits, reports a stop and hands on the work that waited for the host to be idle.
class JSHost::Run {
 public:
  explicit Run(JSHost& host) : host_(host) {
    if (host_.depth_++ == 0) {
      host_.watchdog_->begin();
    } else if (host_.watchdog_->paused()) {
      // A script that starts while the one around it waits for the user runs on that one's clock.
      host_.watchdog_->resume();
      resumed_ = true;
    }
  }
  ~Run() {
    if (host_.depth_ > 1) {
      if (resumed_) host_.watchdog_->pause();
      --host_.depth_;
      return;
    }
    host_.jobs_->runJobs(host_.cx_);
    const ScriptWatchdog::Stop stop = host_.watchdog_->end();
    --host_.depth_;
    host_.finishOutermost(static_cast<int>(stop));
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

 private:
  JSHost& host_;
  bool resumed_ = false;
};

// What the engine runs of a realm's own accord (the debugger's hooks among them): an exception is reported like any
// other.
struct JSHost::Preparer : js::ScriptEnvironmentPreparer {
  explicit Preparer(JSHost& host) : host(host) {}
  void invoke(JS::HandleObject global, Closure& closure) override {
    JSAutoRealm realm(host.cx_, global);
    if (!closure(host.cx_)) host.reportFailure();
  }
  JSHost& host;
};

// One registered document's world: its global object, in which the start-up scripts ran, its document object and
// the prototypes of its field, group and document objects, all of one realm.
struct JSHost::DocumentRealm {
  DocumentRealm(JSContext* cx, std::string documentId)
      : id(std::move(documentId)), global(cx), document(cx), fieldProto(cx), groupProto(cx), documentProto(cx) {}
  std::string id;
  JS::PersistentRootedObject global;
  JS::PersistentRootedObject document;
  JS::PersistentRootedObject fieldProto;
  JS::PersistentRootedObject groupProto;
  JS::PersistentRootedObject documentProto;
  int alerts = 0;
  bool stopped = false;
};

JSHost::ClockPause::ClockPause(JSHost& host) : host_(host) {
  if (host_.watchdog_) host_.watchdog_->pause();
}
JSHost::ClockPause::~ClockPause() {
  if (host_.watchdog_) host_.watchdog_->resume();
}

//----- Life cycle

JSHost* JSHost::instance() {
  std::unique_ptr<JSHost>& slot = hostSlot();
  if (!slot) slot.reset(new JSHost);
  return slot.get();
}

JSHost* JSHost::existing() { return hostSlot().get(); }

JSHost::~JSHost() { shutdown(); }

std::unique_ptr<PDFJSCallbackSpec> JSHost::destroyInstance() {
  std::unique_ptr<JSHost>& slot = hostSlot();
  if (!slot) return nullptr;
  std::unique_ptr<PDFJSCallbackSpec> callback = slot->shutdown();
  slot.reset();
  return callback;
}

std::chrono::milliseconds JSHost::runLimit() const { return watchdog_ ? watchdog_->limit() : kDefaultRunLimit; }

bool JSHost::startEngine(std::chrono::milliseconds runLimit) {
  if (!EngineLoaded()) return false;
  cx_ = JS_NewContext(kHeapLimit);
  if (!cx_) return false;
  // Documents get neither WebAssembly nor asm.js; shared memory is off in every realm by default.
  JS::ContextOptionsRef(cx_).setWasm(false).setAsmJS(false);
  jobs_ = std::make_unique<ScriptJobQueue>(
      cx_, [this](JS::Realm* realm) { return realmMayRun(realm); }, [this] { reportFailure(); });
  JS::SetJobQueue(cx_, jobs_.get());
  if (!builtins_cache::startBuiltins(cx_)) {
    JS_DestroyContext(cx_);
    cx_ = nullptr;
    return false;
  }
  JS_SetContextPrivate(cx_, this);
  JS_SetNativeStackQuota(cx_, kNativeStackQuota);
  JS_AddInterruptCallback(cx_, [](JSContext* cx) {
    JSHost* host = HostOf(cx);
    if (host && host->current_ && host->current_->stopped) return false;
    // A promise job runs in its own realm, whichever document is current.
    if (host && !host->realmMayRun(JS::GetCurrentRealmOrNull(cx))) return false;
    return !host || !host->watchdog_ || host->watchdog_->stopping() == ScriptWatchdog::Stop::kNone;
  });
  JS::SetWarningReporter(cx_, [](JSContext* cx, JSErrorReport* report) {
    // The engine notes a script that the watchdog ended; the host reports why once the evaluation is over.
    JSHost* host = HostOf(cx);
    if (host && host->watchdog_ && host->watchdog_->stopping() != ScriptWatchdog::Stop::kNone) return;
    if (PDFJSCallbackSpec* callback = CallbackOf(cx))
      callback->reportError(true, static_cast<int>(report->errorNumber), static_cast<int>(report->lineno),
                            report->message() ? report->message().c_str() : "");
  });
  watchdog_ = std::make_unique<ScriptWatchdog>(cx_, runLimit);
  idleDispatcher_ = std::make_unique<QObject>();
  preparer_ = std::make_unique<Preparer>(*this);
  js::SetScriptEnvironmentPreparer(cx_, preparer_.get());
  JS_SetWrapObjectCallbacks(cx_, &kOpaqueWrapping);
  // A zone that the engine frees in a collection of its own no longer waits for one of the host's.
  JS_SetDestroyZoneCallback(cx_, [](JS::GCContext*, JS::Zone* zone) {
    if (JSHost* host = JSHost::existing()) host->forgetZone(zone);
  });

  JS::RealmOptions options;
  global_.init(cx_, JS_NewGlobalObject(cx_, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
  if (!global_) return false;
  outerRealm_ = JS::EnterRealm(cx_, global_);
  return JS::InitRealmStandardClasses(cx_);
}

void JSHost::init(std::string_view startupScript, std::unique_ptr<PDFJSCallbackSpec> callback,
                  std::chrono::milliseconds runLimit) {
  if (callback_ || !callback) return;
  callback_ = std::move(callback);
  if (!startEngine(runLimit)) {
    if (cx_) JS_ClearPendingException(cx_);
    return;
  }
  compileStartupScripts(startupScript);
}

void JSHost::addStartupScript(std::string_view script) {
  if (!cx_) return;
  const std::u16string text = QString::fromUtf8(script.data(), static_cast<qsizetype>(script.size())).toStdU16String();
  JS::CompileOptions options(cx_);
  options.setFileAndLine(kScriptFileName, 1);
  JS::SourceText<char16_t> source;
  RefPtr<JS::Stencil> stencil;
  if (source.init(cx_, text.data(), text.size(), JS::SourceOwnership::Borrowed))
    stencil = JS::CompileGlobalScriptToStencil(cx_, options, source);
  if (stencil)
    startupScripts_.push_back(std::move(stencil));
  else
    reportFailure();
}

void JSHost::compileStartupScripts(std::string_view startupScript) {
  // The start-up script, then the colour, display and identity objects; each realm adds the natives after them.
  for (std::string_view script : {startupScript, std::string_view(kColorScript), std::string_view(kDisplayScript),
                                  std::string_view(kIdentityScript)})
    addStartupScript(script);
}

std::unique_ptr<JSHost::DocumentRealm> JSHost::newDocumentRealm(const std::string& id) {
  auto realm = std::make_unique<DocumentRealm>(cx_, id);
  JS::RealmOptions options;
  realm->global = JS_NewGlobalObject(cx_, &kDocumentGlobalClass, nullptr, JS::FireOnNewGlobalHook, options);
  if (!realm->global) {
    JS_ClearPendingException(cx_);
    return nullptr;
  }
  ++liveDocumentGlobalCount;
  JSAutoRealm in(cx_, realm->global);
  JS::SetRealmPrivate(JS::GetObjectRealmOrNull(realm->global), realm.get());
  // The standard classes come into the realm as its scripts first name them (the global's resolve hook): most
  // documents use few of them, and making them all took longer than the rest of a document's world.
  realm->fieldProto = NewFieldPrototype(cx_);
  realm->groupProto = NewGroupPrototype(cx_);
  realm->documentProto = NewDocumentPrototype(cx_);
  if (!realm->fieldProto || !realm->groupProto || !realm->documentProto) {
    JS_ClearPendingException(cx_);
    dropRealm(std::move(realm));
    return nullptr;
  }
  runStartupScripts(*realm);
  return realm;
}

void JSHost::runStartupScripts(DocumentRealm& realm) {
  if (callback_) callback_->resetError();
  JS::RootedObject global(cx_, realm.global);
  // The start-up script's objects are the document's own: its scripts may change them, which the next document,
  // in a realm of its own, never sees. All of it runs within the limits of one evaluation.
  Run run(*this);
  JS::CompileOptions compile(cx_);
  compile.setFileAndLine(kScriptFileName, 1);
  const JS::InstantiateOptions options(compile);
  JS::RootedScript script(cx_);
  JS::RootedValue ignored(cx_);
  for (const RefPtr<JS::Stencil>& stencil : startupScripts_) {
    script = JS::InstantiateGlobalStencil(cx_, options, stencil.get());
    if (!script || !JS_ExecuteScript(cx_, script, &ignored)) reportFailure();
  }
  if (JS::RootedObject color(cx_, globalObject("color")); color) DefineColorNatives(cx_, color);
  JS::RootedObject bridge(cx_, globalObject("veltojs"));
  if (bridge) {
    JS_DefineFunction(cx_, bridge, "initApp", InitAppNative, 1, 0);
    JS_DefineFunction(cx_, bridge, "debuglog", DebugLogNative, 1, 0);
    JS::RootedObject app(cx_, globalObject("app"));
    JS::RootedValueVector args(cx_);
    if (app && args.append(JS::ObjectValue(*app)) && !JS_CallFunctionName(cx_, bridge, "initApp", args, &ignored))
      reportFailure();
  }
  applyIdentity(global);
}

void JSHost::dropRealm(std::unique_ptr<DocumentRealm> realm) {
  if (!realm) return;
  if (current_ == realm.get()) current_ = nullptr;
  // None of its promise jobs runs, and none holds its world any longer.
  if (realm->global && jobs_) jobs_->dropJobsOf(JS::GetObjectRealmOrNull(realm->global));
  // The global may outlive its roots until the engine collects it; nothing finds the document through it any more.
  if (realm->global) JS::SetRealmPrivate(JS::GetObjectRealmOrNull(realm->global), nullptr);
}

int JSHost::liveDocumentGlobals() { return liveDocumentGlobalCount; }

bool JSHost::realmMayRun(JS::Realm* realm) const {
  if (!realm) return false;
  if (global_ && realm == JS::GetObjectRealmOrNull(global_)) return true;
  // A document's realm keeps its document until it is unregistered.
  const auto* document = static_cast<const DocumentRealm*>(JS::GetRealmPrivate(realm));
  return document && !document->stopped;
}

std::size_t JSHost::waitingPromiseJobs() const { return jobs_ ? jobs_->waiting() : 0; }

std::unique_ptr<PDFJSCallbackSpec> JSHost::shutdown() {
  if (!callback_) return nullptr;
  if (cx_) {
    // Timers and prompts may still hold work for the host; none of it runs after this.
    idleWork_.clear();
    idleDispatcher_.reset();
    idlePosted_ = false;
    closedZones_.clear();
    collectionPosted_ = false;
    for (auto& [id, realm] : realms_) dropRealm(std::move(realm));
    realms_.clear();
    current_ = nullptr;
    startupScripts_.clear();
    if (global_) {
      JS::LeaveRealm(cx_, outerRealm_);
      global_.reset();
    }
    js::SetScriptEnvironmentPreparer(cx_, nullptr);
    JS::SetJobQueue(cx_, nullptr);
    jobs_.reset();
    watchdog_.reset();
    JS_DestroyContext(cx_);
    cx_ = nullptr;
  }
  preparer_.reset();
  return std::move(callback_);
}

//----- Evaluation

JSObject* JSHost::globalObject(const char* name) {
  JS::RootedObject global(cx_, JS::CurrentGlobalOrNull(cx_));
  JS::RootedValue value(cx_);
  if (!global || !JS_GetProperty(cx_, global, name, &value) || !value.isObject()) {
    JS_ClearPendingException(cx_);
    return nullptr;
  }
  return &value.toObject();
}

JSObject* JSHost::currentGlobal() const { return current_ ? current_->global.get() : global_.get(); }

bool JSHost::evaluateWith(JS::HandleObject object, std::string_view script, JS::MutableHandleValue result) {
  if (!cx_ || !global_) return false;
  // A document whose scripts the user stopped runs nothing more until it is opened again.
  if (current_ && current_->stopped) return false;
  if (callback_) callback_->resetError();
  JS::RootedObject global(cx_, currentGlobal());
  JSAutoRealm in(cx_, global);
  const std::u16string text = QString::fromUtf8(script.data(), static_cast<qsizetype>(script.size())).toStdU16String();
  JS::CompileOptions options(cx_);
  options.setFileAndLine(kScriptFileName, 1);
  JS::SourceText<char16_t> source;
  if (!source.init(cx_, text.data(), text.size(), JS::SourceOwnership::Borrowed)) {
    reportFailure();
    return false;
  }
  bool ok = false;
  {
    Run run(*this);
    if (object && object != global) {
      JS::RootedObjectVector scope(cx_);
      ok = scope.append(object) && JS::Evaluate(cx_, scope, options, source, result);
    } else {
      ok = JS::Evaluate(cx_, options, source, result);
    }
    if (!ok) reportFailure();
  }
  return ok;
}

bool JSHost::evaluate(std::string_view script) {
  if (!cx_) return false;
  JS::RootedValue ignored(cx_);
  return evaluateWith(nullptr, script, &ignored);
}

bool JSHost::evaluateIn(JS::HandleObject object, std::string_view script) {
  if (!cx_) return false;
  JS::RootedValue ignored(cx_);
  return evaluateWith(object, script, &ignored);
}

bool JSHost::evaluateInCurrent(std::string_view script) {
  if (!cx_) return false;
  JS::RootedObject document(cx_, current_ ? current_->document.get() : nullptr);
  return evaluateIn(document, script);
}

bool JSHost::callBridge(const char* function, JS::HandleObject first, const std::vector<std::string>& texts,
                        JS::MutableHandleValue result) {
  if (!cx_ || !global_) return false;
  if (current_ && current_->stopped) return false;
  if (callback_) callback_->resetError();
  JS::RootedObject global(cx_, currentGlobal());
  JSAutoRealm in(cx_, global);
  JS::RootedObject bridge(cx_, globalObject("veltojs"));
  if (!bridge) return false;
  JS::RootedValueVector args(cx_);
  if (first && !args.append(JS::ObjectValue(*first))) return false;
  JS::RootedValue text(cx_);
  for (const std::string& t : texts) {
    if (!SetStringValue(cx_, t, &text) || !args.append(text)) {
      reportFailure();
      return false;
    }
  }
  Run run(*this);
  const bool ok = JS_CallFunctionName(cx_, bridge, function, args, result);
  if (!ok) reportFailure();
  return ok;
}

void JSHost::reportFailure() {
  if (!JS_IsExceptionPending(cx_)) return;
  JS::ExceptionStack stack(cx_);
  if (!JS::StealPendingExceptionStack(cx_, &stack)) {
    JS_ClearPendingException(cx_);
    return;
  }
  JS::ErrorReportBuilder report(cx_);
  if (!report.init(cx_, stack, JS::ErrorReportBuilder::NoSideEffects) || !report.report()) {
    JS_ClearPendingException(cx_);
    return;
  }
  const JSErrorReport* r = report.report();
  const char* message = report.toStringResult() ? report.toStringResult().c_str() : "";
  if (callback_)
    callback_->reportError(r->isWarning(), static_cast<int>(r->errorNumber), static_cast<int>(r->lineno), message);
}

void JSHost::reportStop(int stop) {
  if (!callback_) return;
  if (stop == static_cast<int>(ScriptWatchdog::Stop::kTime)) {
    const auto limit = watchdog_->limit().count();
    const std::string duration =
        limit % 1000 == 0 ? std::to_string(limit / 1000) + " s" : std::to_string(limit) + " ms";
    callback_->reportError(false, 0, 0, "the script was stopped after " + duration);
  } else if (stop == static_cast<int>(ScriptWatchdog::Stop::kMemory)) {
    callback_->reportError(false, 0, 0, "the script was stopped: out of memory");
  }
}

void JSHost::finishOutermost(int stop) {
  if (JS_IsExceptionPending(cx_)) reportFailure();
  reportStop(stop);
  // What the stopped script held is garbage now; take it back before the next script runs.
  if (stop == static_cast<int>(ScriptWatchdog::Stop::kMemory)) JS_GC(cx_);
  postIdleWork();
  postClosedZonesCollection();
}

void JSHost::runWhenIdle(QObject* context, std::function<void()> work) {
  if (!running() && idleWork_.empty()) {
    work();
    return;
  }
  idleWork_.push_back({context, std::move(work)});
  if (!running()) postIdleWork();
}

void JSHost::postIdleWork() {
  if (idleWork_.empty() || idlePosted_ || !idleDispatcher_) return;
  idlePosted_ = true;
  QMetaObject::invokeMethod(
      idleDispatcher_.get(), [this] { runIdleWork(); }, Qt::QueuedConnection);
}

void JSHost::runIdleWork() {
  idlePosted_ = false;
  // Each piece runs only while no script is in progress: one that a piece starts, waiting in an alert, holds back
  // the rest until it has ended, which posts them again.
  while (!running() && !idleWork_.empty()) {
    IdleWork item = std::move(idleWork_.front());
    idleWork_.pop_front();
    if (item.context) item.work();
  }
}

//----- Documents

bool JSHost::selectDocument(const std::string& id) {
  lock_.lock();
  if (!cx_) return false;
  const auto it = realms_.find(id);
  if (it == realms_.end() || it->second->stopped) return false;
  current_ = it->second.get();
  JS::RootedObject global(cx_, current_->global);
  JSAutoRealm in(cx_, global);
  // The script side learns of the selection as before; this of the scripts stays the document object that
  // registration made, whatever the document's own bridge answers.
  JS::RootedObject app(cx_, globalObject("app"));
  JS::RootedValue ignored(cx_);
  callBridge("selectOpenedDoc", app, {id}, &ignored);
  return current_ && current_->document && !current_->stopped;
}

std::string JSHost::currentDocumentId() const { return current_ ? current_->id : std::string(); }

std::string JSHost::runningDocument(JSContext* cx) {
  JS::Realm* realm = JS::GetCurrentRealmOrNull(cx);
  const auto* document = realm ? static_cast<const DocumentRealm*>(JS::GetRealmPrivate(realm)) : nullptr;
  return document && !document->stopped ? document->id : std::string();
}

JSObject* JSHost::documentObject(const std::string& id) const {
  const auto it = realms_.find(id);
  return it == realms_.end() ? nullptr : it->second->document.get();
}

JSHost::DocumentRealm* JSHost::realmOf(const std::string& id) const {
  // The realm that runs comes first: a document's close hook, and the promise jobs it leaves, run after its world
  // has left the registered ones, and act on that world as every other script of the document does.
  if (JS::Realm* running = cx_ ? JS::GetCurrentRealmOrNull(cx_) : nullptr) {
    auto* document = static_cast<DocumentRealm*>(JS::GetRealmPrivate(running));
    if (document && document->id == id) return document;
  }
  const auto it = realms_.find(id);
  return it == realms_.end() ? nullptr : it->second.get();
}

void JSHost::stopDocumentScripts(const std::string& id) {
  DocumentRealm* realm = realmOf(id);
  if (!realm) return;
  realm->stopped = true;
  if (jobs_ && realm->global) jobs_->dropJobsOf(JS::GetObjectRealmOrNull(realm->global));
  // A script of the document that runs now ends at its next check.
  if (cx_) JS_RequestInterruptCallback(cx_);
  if (callback_) callback_->killDocumentTimers(id);
}

bool JSHost::documentScriptsStopped(const std::string& id) const {
  const DocumentRealm* realm = realmOf(id);
  return realm && realm->stopped;
}

int JSHost::countAlert(const std::string& id) {
  DocumentRealm* realm = realmOf(id);
  return realm ? ++realm->alerts : 1;
}

void JSHost::applyIdentity(JS::HandleObject global) {
  JS::RootedObject identity(cx_);
  JS::RootedValue value(cx_);
  if (!JS_GetProperty(cx_, global, "identity", &value) || !value.isObject()) {
    JS_ClearPendingException(cx_);
    return;
  }
  identity = &value.toObject();
  static const char* const kKeys[] = {"corporation", "email", "loginName", "name"};
  JS::RootedValue text(cx_);
  for (int i = 0; i < 4; ++i) {
    if (!identity_[i]) continue;
    if (!SetStringValue(cx_, *identity_[i], &text) || !JS_SetProperty(cx_, identity, kKeys[i], text))
      JS_ClearPendingException(cx_);
  }
}

void JSHost::setIdentity(const std::string* corporation, const std::string* email, const std::string* loginName,
                         const std::string* name) {
  if (!cx_) return;
  const std::string* values[] = {corporation, email, loginName, name};
  for (int i = 0; i < 4; ++i)
    if (values[i]) identity_[i] = *values[i];
  for (const auto& [id, realm] : realms_) {
    JS::RootedObject global(cx_, realm->global);
    JSAutoRealm in(cx_, global);
    applyIdentity(global);
  }
}

void JSHost::registerDocument(const std::string& id) {
  if (!cx_ || !global_) return;
  // Registered again, the document starts in a new world: what its scripts did before is gone with the old one.
  if (const auto old = realms_.find(id); old != realms_.end()) {
    dropRealm(std::move(old->second));
    realms_.erase(old);
  }
  std::unique_ptr<DocumentRealm> made = newDocumentRealm(id);
  if (!made) {
    // Most likely the engine's heap is full: the document opens, but its scripts cannot run, and the user is told.
    JS_ClearPendingException(cx_);
    if (callback_) callback_->reportError(false, 0, 0, "the document's scripts cannot run: out of script memory");
    return;
  }
  DocumentRealm* realm = made.get();
  realms_[id] = std::move(made);
  current_ = realm;
  JS::RootedObject global(cx_, realm->global);
  JSAutoRealm in(cx_, global);
  // The objects that the bridge answers are the scripts' own: reading them may run script code too.
  Run run(*this);
  JS::RootedObject app(cx_, globalObject("app"));
  JS::RootedValue result(cx_);
  callBridge("createRegistOpenedDoc", app, {id}, &result);
  if (current_ != realm) return;
  realm->document = result.isObject() ? &result.toObject() : nullptr;
  evaluate("app.currentDoc.ADBE = { Reader_Value_Asked : true, Viewer_Value_Asked : true };");
  registerFields(id);
  if (current_ != realm || !realm->document) return;
  JS::RootedObject document(cx_, realm->document);
  JS::RootedObject prototype(cx_, realm->documentProto);
  if (!JS_SetPrototype(cx_, document, prototype)) JS_ClearPendingException(cx_);
}

void JSHost::registerFields(const std::string& id) {
  const int count = callback_->getNumFields(id);
  if (count <= 0 || !current_ || !current_->document) return;
  DocumentRealm* realm = current_;
  JS::RootedObject document(cx_, realm->document);
  JS::RootedObject prototype(cx_, realm->fieldProto);
  JS::RootedValue result(cx_);
  for (int i = 0; i < count && !realm->stopped; ++i) {
    const std::optional<std::string> name = callback_->getFieldName(id, i);
    if (!name) continue;
    if (!callBridge("createRegistField", document, {*name}, &result) || !result.isObject()) continue;
    JS::RootedObject field(cx_, &result.toObject());
    if (!JS_SetPrototype(cx_, field, prototype)) JS_ClearPendingException(cx_);
  }
  JS::RootedValue group(cx_);
  if (!JS_GetProperty(cx_, document, "sub_fields", &group) || !group.isObject()) {
    JS_ClearPendingException(cx_);
    return;
  }
  JS::RootedObject groupObject(cx_, &group.toObject());
  prototype = realm->groupProto;
  if (!JS_SetPrototype(cx_, groupObject, prototype)) JS_ClearPendingException(cx_);
}

void JSHost::unregisterDocument(const std::string& id) {
  if (!cx_ || !global_) return;
  const auto it = realms_.find(id);
  if (it == realms_.end()) return;
  std::unique_ptr<DocumentRealm> realm = std::move(it->second);
  realms_.erase(it);
  DocumentRealm* before = current_ == realm.get() ? nullptr : current_;
  if (realm->document && !realm->stopped) {
    // The document's own bridge hears of its close, as before; then its world goes.
    current_ = realm.get();
    JS::RootedObject global(cx_, realm->global);
    JSAutoRealm in(cx_, global);
    Run run(*this);
    JS::RootedObject app(cx_, globalObject("app"));
    JS::RootedValue ignored(cx_);
    callBridge("disposeUnregistClosedDoc", app, {id}, &ignored);
  }
  current_ = before;
  JS::Zone* zone = realm->global ? JS::GetObjectZone(realm->global) : nullptr;
  dropRealm(std::move(realm));
  // Nothing else would collect the document's world: its zone of the heap allocates nothing more.
  if (zone) closedZones_.push_back(zone);
  if (closedZones_.size() >= kClosedZonesPerCollection)
    collectClosedZones();
  else
    postClosedZonesCollection();
}

void JSHost::postClosedZonesCollection() {
  if (closedZones_.empty() || collectionPosted_ || !idleDispatcher_) return;
  collectionPosted_ = true;
  QMetaObject::invokeMethod(
      idleDispatcher_.get(),
      [this] {
        collectionPosted_ = false;
        collectClosedZones();
      },
      Qt::QueuedConnection);
}

void JSHost::collectClosedZones() {
  // Not under a script, whose objects the collection would have to keep track of: the end of the outermost
  // evaluation asks again.
  if (closedZones_.empty() || running()) return;
  // Only those zones are collected, which costs little whatever the open documents hold, and closing several
  // documents in a row costs one collection.
  for (JS::Zone* zone : closedZones_) JS::PrepareZoneForGC(cx_, zone);
  closedZones_.clear();
  JS::NonIncrementalGC(cx_, JS::GCOptions::Normal, JS::GCReason::API);
}

void JSHost::forgetZone(JS::Zone* zone) { std::erase(closedZones_, zone); }

//----- Field events

namespace {

// The event a trigger key of a field's additional actions raises; "C" is a calculation, other keys raise none.
std::optional<std::string> EventNameOf(const std::string* trigger) {
  if (!trigger || *trigger == "U") return "Mouse Up";
  static const std::pair<const char*, const char*> kNames[] = {
      {"D", "Mouse Down"}, {"E", "Mouse Enter"}, {"X", "Mouse Exit"}, {"Fo", "Focus"}, {"Bl", "Blur"}};
  for (const auto& [key, name] : kNames)
    if (*trigger == key) return std::string(name);
  return std::nullopt;
}

}  // namespace

void JSHost::runEvent(const std::string* source, const std::string* target, const std::string* trigger,
                      const std::string& script) {
  if (!cx_) return;
  const std::string targetName = target ? *target : std::string();
  if (trigger && *trigger == "C") {
    runCalculate(source ? *source : std::string(), targetName, script);
    return;
  }
  if (const std::optional<std::string> name = EventNameOf(trigger)) runFieldEvent(*name, script, targetName);
}

void JSHost::runFieldEvent(const std::string& eventName, const std::string& script, const std::string& target) {
  JS::RootedObject global(cx_, currentGlobal());
  JSAutoRealm in(cx_, global);
  JS::RootedValue ignored(cx_);
  callBridge("initEventForFieldMouseEvent", nullptr, {target, eventName}, &ignored);
  evaluateInCurrent(script);
}

void JSHost::runCalculate(const std::string& source, const std::string& target, const std::string& script) {
  if (!global_ || !current_) return;
  JS::RootedObject global(cx_, currentGlobal());
  JSAutoRealm in(cx_, global);
  // Reading the event back may call the script's own getters and toString: all of it is one evaluation.
  Run run(*this);
  JS::RootedValue result(cx_);
  if (!callBridge("initEventForCalculate", nullptr, {source, target}, &result) || !result.isObject()) return;
  JS::RootedObject event(cx_, &result.toObject());
  JS::RootedValue before(cx_);
  if (!JS_GetProperty(cx_, event, "value", &before)) {
    JS_ClearPendingException(cx_);
    return;
  }
  // A script that threw, or left the value as it found it, has nothing to say about the target: rewriting the
  // old value would reformat it ("1.50" to "1.5") or overwrite what the script wrote into the target itself.
  if (!evaluateInCurrent(script)) return;
  JS::RootedValue after(cx_);
  if (!JS_GetProperty(cx_, event, "value", &after)) {
    JS_ClearPendingException(cx_);
    return;
  }
  bool same = false;
  if (!JS::StrictlyEqual(cx_, before, after, &same)) JS_ClearPendingException(cx_);
  if (same) return;
  if (after.isObject() || after.isSymbol()) {
    // An object that cannot be turned into text gives no value: the target keeps its own.
    JS::RootedString string(cx_, JS::ToString(cx_, after));
    if (!string) {
      reportFailure();
      return;
    }
    after.setString(string);
  }
  // Measured on the script's string: a value longer than a field takes is refused before any of it is copied out.
  if (after.isString() && FieldValueTooLong(JS::GetStringLength(after.toString()))) {
    callback_->reportError(false, 0, 0, ScriptValueTooLongMessage(QString::fromStdString(target)).toStdString());
    return;
  }
  std::string text;
  if (!after.isNullOrUndefined()) {
    text = ValueToText(cx_, after);
    if (after.isNumber() && text == "NaN") return;
  }
  callback_->setValue(currentDocumentId(), target, text);
}
