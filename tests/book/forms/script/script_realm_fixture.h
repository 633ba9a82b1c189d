#pragma once

#include <js/PropertyAndElement.h>

#include <QString>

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

}  // namespace scripttest
