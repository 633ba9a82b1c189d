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
#include <js/SourceText.h>
#include <js/Stack.h>
#include <js/Warnings.h>
#include <jsfriendapi.h>

#include <QMetaObject>
#include <QString>
#include <cstdlib>

#include "book/forms/script/builtins_cache.h"
#include "book/forms/script/script_natives.h"
#include "book/forms/script/script_values.h"
#include "book/forms/script/script_watchdog.h"

namespace {

constexpr const char* kScriptFileName = "JSCODE_APP";
// Well below the GUI thread's stack, so that endless recursion ends as a reported error.
constexpr std::size_t kNativeStackQuota = std::size_t{1} << 20;

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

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
    js::RunJobs(host_.cx_);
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

// Promise jobs run through the engine's own queue; an exception that one throws is reported like any other.
struct JSHost::Preparer : js::ScriptEnvironmentPreparer {
  explicit Preparer(JSHost& host) : host(host) {}
  void invoke(JS::HandleObject global, Closure& closure) override {
    JSAutoRealm realm(host.cx_, global);
    if (!closure(host.cx_)) host.reportFailure();
  }
  JSHost& host;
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
  js::UseInternalJobQueues(cx_);
  if (!builtins_cache::startBuiltins(cx_)) {
    JS_DestroyContext(cx_);
    cx_ = nullptr;
    return false;
  }
  JS_SetContextPrivate(cx_, this);
  JS_SetNativeStackQuota(cx_, kNativeStackQuota);
  JS_AddInterruptCallback(cx_, [](JSContext* cx) {
    JSHost* host = HostOf(cx);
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

  JS::RealmOptions options;
  global_.init(cx_, JS_NewGlobalObject(cx_, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
  if (!global_) return false;
  outerRealm_ = JS::EnterRealm(cx_, global_);
  if (!JS::InitRealmStandardClasses(cx_)) return false;
  currentDocument_.init(cx_);
  fieldProto_.init(cx_, NewFieldPrototype(cx_));
  groupProto_.init(cx_, NewGroupPrototype(cx_));
  documentProto_.init(cx_, NewDocumentPrototype(cx_));
  return fieldProto_ && groupProto_ && documentProto_;
}

void JSHost::init(std::string_view startupScript, std::unique_ptr<PDFJSCallbackSpec> callback,
                  std::chrono::milliseconds runLimit) {
  if (callback_ || !callback) return;
  callback_ = std::move(callback);
  if (!startEngine(runLimit)) {
    if (cx_) JS_ClearPendingException(cx_);
    return;
  }
  runStartupScripts(startupScript);
}

void JSHost::runStartupScripts(std::string_view startupScript) {
  evaluate(startupScript);
  JS::RootedValue result(cx_);
  if (evaluateWith(nullptr, kColorScript, &result) && result.isObject()) {
    JS::RootedObject color(cx_, &result.toObject());
    DefineColorNatives(cx_, color);
  }
  evaluate(kDisplayScript);
  evaluate(kIdentityScript);
  JS::RootedObject bridge(cx_, globalObject("veltojs"));
  if (bridge) {
    JS_DefineFunction(cx_, bridge, "initApp", InitAppNative, 1, 0);
    JS_DefineFunction(cx_, bridge, "debuglog", DebugLogNative, 1, 0);
  }
  evaluate("veltojs.initApp( app );");
}

std::unique_ptr<PDFJSCallbackSpec> JSHost::shutdown() {
  if (!callback_) return nullptr;
  if (cx_) {
    // Timers and prompts may still hold work for the host; none of it runs after this.
    idleWork_.clear();
    idleDispatcher_.reset();
    idlePosted_ = false;
    currentDocument_.reset();
    fieldProto_.reset();
    groupProto_.reset();
    documentProto_.reset();
    if (global_) {
      JS::LeaveRealm(cx_, outerRealm_);
      global_.reset();
    }
    js::SetScriptEnvironmentPreparer(cx_, nullptr);
    watchdog_.reset();
    JS_DestroyContext(cx_);
    cx_ = nullptr;
  }
  preparer_.reset();
  return std::move(callback_);
}

//----- Evaluation

JSObject* JSHost::globalObject(const char* name) {
  JS::RootedValue value(cx_);
  if (!JS_GetProperty(cx_, global_, name, &value) || !value.isObject()) {
    JS_ClearPendingException(cx_);
    return nullptr;
  }
  return &value.toObject();
}

bool JSHost::evaluateWith(JS::HandleObject object, std::string_view script, JS::MutableHandleValue result) {
  if (!cx_ || !global_) return false;
  if (callback_) callback_->resetError();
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
    if (object && object != global_) {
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
  JS::RootedObject document(cx_, currentDocument_);
  return evaluateIn(document, script);
}

bool JSHost::callBridge(const char* function, JS::HandleObject first, const std::vector<std::string>& texts,
                        JS::MutableHandleValue result) {
  if (!cx_ || !global_) return false;
  if (callback_) callback_->resetError();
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
  JS::RootedObject app(cx_, globalObject("app"));
  JS::RootedValue result(cx_);
  callBridge("selectOpenedDoc", app, {id}, &result);
  currentDocument_ = result.isObject() ? &result.toObject() : nullptr;
  return currentDocument_ != nullptr;
}

std::string JSHost::currentDocumentId() {
  if (!cx_ || !currentDocument_) return {};
  // A script may have made _uid a getter; it runs within the limits of any other script.
  Run run(*this);
  JS::RootedObject document(cx_, currentDocument_);
  return PropertyText(cx_, document, "_uid").value_or(std::string());
}

void JSHost::setIdentity(const std::string* corporation, const std::string* email, const std::string* loginName,
                         const std::string* name) {
  if (!cx_) return;
  JS::RootedObject identity(cx_, globalObject("identity"));
  if (!identity) return;
  const std::pair<const char*, const std::string*> values[] = {
      {"corporation", corporation}, {"email", email}, {"loginName", loginName}, {"name", name}};
  JS::RootedValue text(cx_);
  for (const auto& [key, value] : values) {
    if (!value) continue;
    if (!SetStringValue(cx_, *value, &text) || !JS_SetProperty(cx_, identity, key, text)) JS_ClearPendingException(cx_);
  }
}

void JSHost::registerDocument(const std::string& id) {
  if (!cx_ || !global_) return;
  // The objects that the bridge answers are the scripts' own: reading them may run script code too.
  Run run(*this);
  JS::RootedObject app(cx_, globalObject("app"));
  JS::RootedValue result(cx_);
  callBridge("createRegistOpenedDoc", app, {id}, &result);
  currentDocument_ = result.isObject() ? &result.toObject() : nullptr;
  evaluate("app.currentDoc.ADBE = { Reader_Value_Asked : true, Viewer_Value_Asked : true };");
  registerFields(id);
  if (!currentDocument_) return;
  JS::RootedObject document(cx_, currentDocument_);
  JS::RootedObject prototype(cx_, documentProto_);
  if (!JS_SetPrototype(cx_, document, prototype)) JS_ClearPendingException(cx_);
}

void JSHost::registerFields(const std::string& id) {
  const int count = callback_->getNumFields(id);
  if (count <= 0 || !currentDocument_) return;
  JS::RootedObject document(cx_, currentDocument_);
  JS::RootedObject prototype(cx_, fieldProto_);
  JS::RootedValue result(cx_);
  for (int i = 0; i < count; ++i) {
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
  prototype = groupProto_;
  if (!JS_SetPrototype(cx_, groupObject, prototype)) JS_ClearPendingException(cx_);
}

void JSHost::unregisterDocument(const std::string& id) {
  if (!cx_ || !global_) return;
  Run run(*this);
  if (currentDocument_ && currentDocumentId() == id) currentDocument_ = nullptr;
  JS::RootedObject app(cx_, globalObject("app"));
  JS::RootedValue ignored(cx_);
  callBridge("disposeUnregistClosedDoc", app, {id}, &ignored);
}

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
  JS::RootedValue ignored(cx_);
  callBridge("initEventForFieldMouseEvent", nullptr, {target, eventName}, &ignored);
  evaluateInCurrent(script);
}

void JSHost::runCalculate(const std::string& source, const std::string& target, const std::string& script) {
  if (!global_) return;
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
  std::string text;
  if (!after.isNullOrUndefined()) {
    text = ValueToText(cx_, after);
    if (after.isNumber() && text == "NaN") return;
  }
  callback_->setValue(currentDocumentId(), target, text);
}
