#pragma once

#include <js/Conversions.h>
#include <js/PropertyAndElement.h>
#include <js/String.h>

#include <QString>
#include <string>

#include "book/forms/script/script_host.h"

namespace scripttest {

// Gives the global of document `holder` a property `name` that refers to the document object of document `other`,
// as a script would hold one that some leak had handed it. False when either document has no object.
inline bool keepOthersDocument(const QString& holder, const QString& other, const char* name) {
  JSHost* host = JSHost::existing();
  if (!host) return false;
  JSContext* cx = host->context();
  JS::RootedObject theirs(cx, host->documentObject(other.toStdString()));
  JS::RootedObject mine(cx, host->documentObject(holder.toStdString()));
  if (!theirs || !mine) return false;
  JSAutoRealm in(cx, mine);
  JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
  JS::RootedValue kept(cx, JS::ObjectValue(*theirs));
  return JS_WrapValue(cx, &kept) && JS_SetProperty(cx, global, name, kept);
}

// The property `name` of document `id`'s global as text, "<none>" when it is not set: what a script of the document
// left in its own world, which no native of the host reads.
inline std::string globalText(const QString& id, const char* name) {
  JSHost* host = JSHost::existing();
  if (!host) return "<no host>";
  JSContext* cx = host->context();
  JS::RootedObject document(cx, host->documentObject(id.toStdString()));
  if (!document) return "<no document>";
  JSAutoRealm in(cx, document);
  JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
  JS::RootedValue value(cx);
  if (!JS_GetProperty(cx, global, name, &value) || value.isUndefined()) return "<none>";
  JS::RootedString text(cx, JS::ToString(cx, value));
  JS::UniqueChars chars = text ? JS_EncodeStringToUTF8(cx, text) : nullptr;
  return chars ? std::string(chars.get()) : "<unreadable>";
}

}  // namespace scripttest
