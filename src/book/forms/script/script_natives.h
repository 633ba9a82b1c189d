#pragma once

#include <jsapi.h>

#include <initializer_list>

#include "book/forms/script/script_callback.h"
#include "book/forms/script/script_colors.h"

class JSHost;

// The native functions behind the script objects: the application's (alert, timers, the bridge object's
// initApp and debuglog), the colour object's, and the shared prototypes of documents, fields and groups.

JSHost* HostOf(JSContext* cx);
// The host's callback, or null when the host has none.
PDFJSCallbackSpec* CallbackOf(JSContext* cx);

bool InitAppNative(JSContext* cx, unsigned argc, JS::Value* vp);
bool DebugLogNative(JSContext* cx, unsigned argc, JS::Value* vp);
bool DefineColorNatives(JSContext* cx, JS::HandleObject color);
// Reads a script colour array into rgb; anything else leaves rgb as the caller set it.
void ColorArrayToRgb(JSContext* cx, JS::HandleValue value, ScriptRgb& rgb);
bool NewColorArray(JSContext* cx, const char* space, std::initializer_list<double> components,
                   JS::MutableHandleValue out);

JSObject* NewFieldPrototype(JSContext* cx);
JSObject* NewGroupPrototype(JSContext* cx);
JSObject* NewDocumentPrototype(JSContext* cx);
