#pragma once

#include <jsapi.h>

#include <optional>
#include <string>
#include <string_view>

// Conversions between the program's UTF-8 texts and the script engine's values.

// The value as text, as field values hold it: numbers that the engine writes with an exponent are written out in
// full, limited to the range of a float, and tiny ones become 0, so that no exponent reaches a field.
std::string ValueToText(JSContext* cx, JS::HandleValue value);

// After a call into script code failed: a thrown exception is cleared, to be answered as "none"; with nothing
// pending the script was ended (by the watchdog or a stop), which nothing may catch, so the end is asked for again
// and the script ends at its next check instead of going on with the helper's answer.
void DropFailure(JSContext* cx);

// A script string of the UTF-8 text; null, with an exception pending, when the engine cannot make one.
JSString* NewScriptString(JSContext* cx, std::string_view utf8);
bool SetStringValue(JSContext* cx, std::string_view utf8, JS::MutableHandleValue out);

// A field's value as scripts read it: the empty string, a number when the whole text is a decimal number (a whole
// number beyond 32 bits as a double only when the double holds it exactly), else the text as a string.
bool FieldTextToValue(JSContext* cx, const std::string& text, JS::MutableHandleValue out);

// The whole number a value holds when it fits an int32: the engine may keep such a number as a double.
std::optional<int> WholeInt32(const JS::Value& value);

// The text of the object's property converted with ValueToText; nothing when the object has no such property or
// it is undefined.
std::optional<std::string> PropertyText(JSContext* cx, JS::HandleObject object, const char* name);
// The property when it holds a string.
std::optional<std::string> StringProperty(JSContext* cx, JS::HandleObject object, const char* name);
