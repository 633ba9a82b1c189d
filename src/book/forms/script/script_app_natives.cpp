#include <js/Array.h>
#include <js/PropertyAndElement.h>

#include <optional>
#include <string>

#include "book/forms/script/script_alert.h"
#include "book/forms/script/script_colors.h"
#include "book/forms/script/script_host.h"
#include "book/forms/script/script_natives.h"
#include "book/forms/script/script_values.h"

JSHost* HostOf(JSContext* cx) { return static_cast<JSHost*>(JS_GetContextPrivate(cx)); }

PDFJSCallbackSpec* CallbackOf(JSContext* cx) {
  JSHost* host = HostOf(cx);
  return host ? host->callback() : nullptr;
}

namespace {

struct AlertRequest {
  std::string message;
  int icon = 0, type = 0;
  std::string title;
};

int IntProperty(JSContext* cx, JS::HandleObject object, const char* name) {
  JS::RootedValue value(cx);
  if (!JS_GetProperty(cx, object, name, &value)) {
    DropFailure(cx);
    return 0;
  }
  return WholeInt32(value).value_or(0);
}

// The two forms of app.alert: one object of named parameters, or the parameters in order. A number or boolean is
// shown as the text it reads as, with the default icon and buttons.
std::optional<AlertRequest> ReadAlert(JSContext* cx, const JS::CallArgs& args) {
  if (args.length() == 0) return std::nullopt;
  AlertRequest request;
  if (args[0].isObject()) {
    if (args.length() != 1) return std::nullopt;
    JS::RootedObject options(cx, &args[0].toObject());
    request.message = StringProperty(cx, options, "cMsg").value_or(ValueToText(cx, args[0]));
    request.icon = IntProperty(cx, options, "nIcon");
    request.type = IntProperty(cx, options, "nType");
    request.title = StringProperty(cx, options, "cTitle").value_or(std::string());
    return request;
  }
  if (args[0].isNumber() || args[0].isBoolean()) {
    request.message = ValueToText(cx, args[0]);
    return request;
  }
  if (!args[0].isString()) return std::nullopt;
  request.message = ValueToText(cx, args[0]);
  if (args.length() > 1) request.icon = WholeInt32(args[1]).value_or(0);
  if (args.length() > 2) request.type = WholeInt32(args[2]).value_or(0);
  if (args.length() > 3 && args[3].isString()) request.title = ValueToText(cx, args[3]);
  return request;
}

bool AlertNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  const std::string running = JSHost::runningDocument(cx);
  JSHost* host = HostOf(cx);
  // Outside a running document (its scripts stopped, say) the script ends here: no box for it any more.
  if (running.empty() || !host) return false;
  const std::optional<AlertRequest> request = ReadAlert(cx, args);
  if (!request || !host->callback()) return true;
  if (request->type == PDFJSCallbackSpec::kWindowMessage) {
    // Addressed by document id in its title: the page window of the running document only.
    if (request->title != running) {
      args.rval().setInt32(0);
      return true;
    }
    args.rval().setInt32(host->callback()->alert(request->message, request->icon, request->type, running, false));
    return true;
  }
  // From the second box of the same document on, the box offers to stop the document's scripts: a loop of boxes
  // cannot hold the user.
  const bool offerStop = host->countAlert(running) > 1;
  int answer = 0;
  {
    // The user may take any time to answer; the script's clock stands still meanwhile.
    JSHost::ClockPause pause(*host);
    answer = host->callback()->alert(request->message, request->icon, request->type, request->title, offerStop);
  }
  if (answer == ScriptAlertPrompt::kStopScripts) {
    // The running script ends at once, uncatchably, and the document's scripts stay off until it opens again.
    host->stopDocumentScripts(running);
    return false;
  }
  // Quitting from the box ends the script and keeps the document's waiting jobs and hooks from showing boxes of
  // their own while the program goes on to quit.
  if (answer == ScriptAlertPrompt::kQuit) {
    host->stopDocumentScripts(running);
    return false;
  }
  args.rval().setInt32(answer);
  return true;
}

bool SetTimerNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  PDFJSCallbackSpec* callback = CallbackOf(cx);
  if (!callback || args.length() < 1 || !args[0].isObject()) return true;
  JS::RootedObject timer(cx, &args[0].toObject());
  const std::optional<std::string> document = StringProperty(cx, timer, "_docUid");
  const std::optional<std::string> expression = StringProperty(cx, timer, "_expr");
  // Only the document whose script runs gets a timer.
  if (!document || *document != JSHost::runningDocument(cx)) return true;
  JS::RootedValue milliseconds(cx), repeat(cx);
  if (!JS_GetProperty(cx, timer, "_milsec", &milliseconds) || !JS_GetProperty(cx, timer, "_repeat", &repeat))
    return false;
  const std::optional<int> interval = WholeInt32(milliseconds);
  if (!document || !expression || !interval || !repeat.isBoolean()) return true;
  const std::optional<std::string> id = callback->setTimer(*document, *expression, *interval, repeat.toBoolean());
  if (id) return SetStringValue(cx, *id, args.rval());
  return true;
}

bool KillTimerNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  PDFJSCallbackSpec* callback = CallbackOf(cx);
  if (!callback || args.length() < 1 || !args[0].isObject()) return true;
  JS::RootedObject timer(cx, &args[0].toObject());
  const std::optional<std::string> id = StringProperty(cx, timer, "_id");
  const std::optional<std::string> document = StringProperty(cx, timer, "_docUid");
  if (id && document && *document == JSHost::runningDocument(cx)) callback->killTimer(*document, *id);
  return true;
}

}  // namespace

//----- Colours

void ColorArrayToRgb(JSContext* cx, JS::HandleValue value, ScriptRgb& rgb) {
  bool isArray = false;
  if (!value.isObject()) return;
  JS::RootedObject array(cx, &value.toObject());
  std::uint32_t length = 0;
  if (!JS::IsArrayObject(cx, array, &isArray) || !isArray || !JS::GetArrayLength(cx, array, &length)) {
    DropFailure(cx);
    return;
  }
  if (length != 1 && length != 2 && length != 4 && length != 5) return;
  double components[4] = {};
  JS::RootedValue element(cx);
  for (std::uint32_t i = 1; i < length; ++i) {
    if (!JS_GetElement(cx, array, i, &element) || !element.isNumber()) {
      DropFailure(cx);
      return;
    }
    components[i - 1] = element.toNumber();
  }
  switch (length) {
    case 1:
      rgb = {-1, -1, -1};
      break;
    case 2:
      rgb = {components[0], components[0], components[0]};
      break;
    case 4:
      rgb = {components[0], components[1], components[2]};
      break;
    default:
      rgb = CmykToRgb({components[0], components[1], components[2], components[3]});
  }
}

bool NewColorArray(JSContext* cx, const char* space, std::initializer_list<double> components,
                   JS::MutableHandleValue out) {
  JS::RootedValueVector values(cx);
  JS::RootedValue name(cx);
  if (!SetStringValue(cx, space, &name) || !values.append(name)) return false;
  for (double c : components)
    if (!values.append(JS::NumberValue(c))) return false;
  JSObject* array = JS::NewArrayObject(cx, values);
  if (!array) return false;
  out.setObject(*array);
  return true;
}

namespace {

bool ConvertNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() == 2 && args[1].isString()) {
    ScriptRgb rgb{-1, 0, 0};
    ColorArrayToRgb(cx, args[0], rgb);
    const std::string space = ValueToText(cx, args[1]);
    if (space == "T") return NewColorArray(cx, "T", {}, args.rval());
    if (space == "G") return NewColorArray(cx, "G", {RgbToGray(rgb)}, args.rval());
    if (space == "RGB") return NewColorArray(cx, "RGB", {rgb[0], rgb[1], rgb[2]}, args.rval());
    if (space == "CMYK") {
      const ScriptCmyk cmyk = RgbToCmyk(rgb);
      return NewColorArray(cx, "CMYK", {cmyk[0], cmyk[1], cmyk[2], cmyk[3]}, args.rval());
    }
  }
  return NewColorArray(cx, "G", {0}, args.rval());
}

bool EqualNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() != 2) {
    args.rval().setBoolean(false);
    return true;
  }
  // Different starting values, so that two values that are not colours never compare equal.
  ScriptRgb first{-1, 0, 0}, second{-2, 0, 0};
  ColorArrayToRgb(cx, args[0], first);
  ColorArrayToRgb(cx, args[1], second);
  args.rval().setBoolean(first == second);
  return true;
}

}  // namespace

bool InitAppNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setBoolean(true);
  if (args.length() < 1 || !args[0].isObject()) return true;
  JS::RootedObject app(cx, &args[0].toObject());
  return JS_DefineFunction(cx, app, "alert", AlertNative, 1, 0) &&
         JS_DefineFunction(cx, app, "_setTimer", SetTimerNative, 1, 0) &&
         JS_DefineFunction(cx, app, "_killTimer", KillTimerNative, 1, 0);
}

bool DebugLogNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  if (PDFJSCallbackSpec* callback = CallbackOf(cx)) callback->debugLog(ValueToText(cx, args.get(0)));
  return true;
}

bool DefineColorNatives(JSContext* cx, JS::HandleObject color) {
  return JS_DefineFunction(cx, color, "convert", ConvertNative, 2, 0) &&
         JS_DefineFunction(cx, color, "equal", EqualNative, 2, 0);
}
