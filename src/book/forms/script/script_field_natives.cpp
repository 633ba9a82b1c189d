/*
 * Answers what a document's scripts read, set and call on its fields, field groups and document
 * object by passing it on to the program's PDFJSCallbackSpec. JSHost builds the three prototypes
 * anew for each document realm and hangs them on the objects that the realm's own scripts made. A
 * native typically resolves its `this` first, then converts its arguments, and calls the callback
 * last, so a conversion that throws leaves that target as it was. An object that names nothing in
 * the running document yields a default answer and no error, while a false return hands an engine
 * failure on to the script. No field state is kept here between calls.
 */
#include <js/Array.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/PropertyAndElement.h>
#include <js/String.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "book/forms/fields/field_value_limit.h"
#include "book/forms/script/script_host.h"
#include "book/forms/script/script_natives.h"
#include "book/forms/script/script_values.h"

// The natives of documents, fields and groups live on prototypes that every such object of a document's realm
// shares; each call reads the object's own docUid and name (a document's _uid), so a script that renames a field
// object retargets it, within its own document: an object that names another document gets nothing and changes
// nothing.

namespace {

// The target of one call, copied out of the script object. A toString that renames the object
// while a value is being converted therefore cannot redirect the write that follows.
struct FieldRef {
  PDFJSCallbackSpec* callback;
  std::string document, name;
};

// Yields the field that a script object names, or nothing when there is no callback, when docUid
// or name gives no text, or when the object belongs to another document than the one whose realm
// is running. Group kids come through here as well as `this`, so both are held to the same check.
std::optional<FieldRef> FieldOf(JSContext* cx, JS::HandleObject object) {
  PDFJSCallbackSpec* callback = CallbackOf(cx);
  if (!callback || !object) return std::nullopt;
  std::optional<std::string> document = PropertyText(cx, object, "docUid");
  // JSHost::runningDocument goes by the current realm, not by the selected document, so a promise
  // job acts on its own document. It no longer answers the id once the document's scripts have
  // been stopped, which turns the document's objects away from then on.
  if (!document || *document != JSHost::runningDocument(cx)) return std::nullopt;
  std::optional<std::string> name = PropertyText(cx, object, "name");
  if (!name) return std::nullopt;
  return FieldRef{callback, std::move(*document), std::move(*name)};
}

// The receiver of the call as an object, or null when it cannot be made into one. That failure is
// dropped rather than thrown, so a native called on a useless `this` does nothing.
JSObject* ThisObject(JSContext* cx, const JS::CallArgs& args) {
  JS::RootedObject self(cx);
  if (!args.computeThis(cx, &self)) {
    DropFailure(cx);
    return nullptr;
  }
  return self;
}

std::optional<FieldRef> ThisField(JSContext* cx, const JS::CallArgs& args) {
  // Rooted because reading the object's properties can allocate and so run the collector, which
  // may move the object.
  JS::RootedObject self(cx, ThisObject(cx, args));
  return FieldOf(cx, self);
}

//----- Field properties: one getter and one setter per property

enum class Prop { kValue, kRequired, kReadonly, kHidden, kDisplay, kIndices, kStroke, kFill, kText };

// Called for the three colour properties only, from the default branches of the getter and setter
// switches; the stroke colour is the one that falls through to the border.
PDFJSCallbackSpec::ColorKind KindOf(Prop prop) {
  if (prop == Prop::kFill) return PDFJSCallbackSpec::ColorKind::kFill;
  if (prop == Prop::kText) return PDFJSCallbackSpec::ColorKind::kText;
  return PDFJSCallbackSpec::ColorKind::kBorder;
}

// The shape of the answer follows the number of selected entries: none gives undefined, {2} gives
// the number 2, and {0, 2} gives the array [0, 2].
bool GetIndices(JSContext* cx, const FieldRef& f, JS::MutableHandleValue out) {
  const std::vector<int> indices = f.callback->getCurrentValueIndices(f.document, f.name);
  if (indices.empty()) {
    out.setUndefined();
    return true;
  }
  if (indices.size() == 1) {
    out.setInt32(indices[0]);
    return true;
  }
  JS::RootedValueVector values(cx);
  for (int index : indices)
    if (!values.append(JS::Int32Value(index))) return false;
  JSObject* array = JS::NewArrayObject(cx, values);
  if (!array) return false;
  out.setObject(*array);
  return true;
}

// Reads one property from the program at the time of the call. True means that `out` holds the
// answer; false means that the engine failed while building it.
bool GetFieldProp(JSContext* cx, Prop prop, const FieldRef& f, JS::MutableHandleValue out) {
  switch (prop) {
    case Prop::kValue: {
      const std::optional<std::string> text = f.callback->getValue(f.document, f.name);
      // A field without a value reads as null, the same value that a script assigns to take the
      // value away.
      if (!text) {
        out.setNull();
        return true;
      }
      return FieldTextToValue(cx, *text, out);
    }
    case Prop::kRequired:
      out.setBoolean(f.callback->getRequired(f.document, f.name));
      return true;
    case Prop::kReadonly:
      out.setBoolean(f.callback->getReadonly(f.document, f.name));
      return true;
    case Prop::kHidden:
      out.setBoolean(f.callback->getHidden(f.document, f.name));
      return true;
    case Prop::kDisplay:
      // The numbers of display.hidden and display.visible.
      out.setInt32(f.callback->getHidden(f.document, f.name) ? 0 : 3);
      return true;
    case Prop::kIndices:
      return GetIndices(cx, f, out);
    default: {
      const std::optional<PDFJSCallbackSpec::Rgb> rgb = f.callback->getColor(f.document, f.name, KindOf(prop));
      // A negative red component marks a colour that is not set, just as a missing one does: both
      // read as ["T"]. SetFieldProp starts from the same mark.
      if (rgb && rgb->r >= 0) return NewColorArray(cx, "RGB", {rgb->r, rgb->g, rgb->b}, out);
      return NewColorArray(cx, "T", {}, out);
    }
  }
}

// Takes one whole number or an array of them; other values are ignored without an error.
bool SetIndices(JSContext* cx, const FieldRef& f, JS::HandleValue value) {
  if (const std::optional<int> index = WholeInt32(value)) {
    f.callback->setCurrentValueIndices(f.document, f.name, {*index});
    return true;
  }
  bool isArray = false;
  if (!value.isObject()) return true;
  JS::RootedObject array(cx, &value.toObject());
  std::uint32_t length = 0;
  // isArray picks the answer here: a plain object is passed over and counts as success, whereas an
  // array whose length cannot be read is a failure.
  if (!JS::IsArrayObject(cx, array, &isArray) || !isArray || !JS::GetArrayLength(cx, array, &length)) return !isArray;
  std::vector<int> indices;
  JS::RootedValue element(cx);
  for (std::uint32_t i = 0; i < length; ++i) {
    if (!JS_GetElement(cx, array, i, &element)) return false;
    // Elements that give no whole number are skipped, so the list handed on may be shorter than
    // the script's array.
    if (const std::optional<int> index = WholeInt32(element)) indices.push_back(*index);
  }
  // An empty array leaves the selection alone. An array with elements of which none gave an index
  // still passes on an empty list.
  if (length > 0) f.callback->setCurrentValueIndices(f.document, f.name, indices);
  return true;
}

// A value's text for a field, or a thrown error when it is longer than a field takes: measured on the script's
// string before any of it is copied out. Objects are turned into their string once, so their toString runs once.
std::optional<std::string> FieldValueText(JSContext* cx, const FieldRef& f, JS::HandleValue value) {
  // Numbers, booleans and the other primitives go straight to text; only strings and objects,
  // whose text can be of any length, are measured first.
  if (!value.isString() && !value.isObject()) return ValueToText(cx, value);
  JS::RootedString string(cx, JS::ToString(cx, value));
  if (!string) return std::nullopt;
  if (FieldValueTooLong(JS::GetStringLength(string))) {
    const std::string message = ScriptValueTooLongMessage(QString::fromStdString(f.name)).toStdString();
    // The error is left pending, so callers must return false without touching the field for the
    // script to see it.
    JS_ReportErrorUTF8(cx, "%s", message.c_str());
    return std::nullopt;
  }
  JS::RootedValue text(cx, JS::StringValue(string));
  return ValueToText(cx, text);
}

// Writes one property to the program. FieldSetter calls it once, GroupSetter once per kid, so an
// object assigned to a group is turned into text anew for each kid.
bool SetFieldProp(JSContext* cx, Prop prop, const FieldRef& f, JS::HandleValue value) {
  switch (prop) {
    case Prop::kValue:
      if (value.isNull()) {
        f.callback->setValue(f.document, f.name, std::nullopt);
      } else {
        const std::optional<std::string> text = FieldValueText(cx, f, value);
        if (!text) return false;
        f.callback->setValue(f.document, f.name, *text);
      }
      return true;
    case Prop::kRequired:
      f.callback->setRequired(f.document, f.name, JS::ToBoolean(value));
      return true;
    case Prop::kReadonly:
      f.callback->setReadonly(f.document, f.name, JS::ToBoolean(value));
      return true;
    case Prop::kHidden:
      f.callback->setHidden(f.document, f.name, JS::ToBoolean(value));
      return true;
    case Prop::kDisplay: {
      // Only display.hidden hides; visible, noPrint and noView all show the field.
      int32_t number = 0;
      if (!JS::ToInt32(cx, value, &number)) return false;
      // Reading back gives just 0 or 3: after display = 2 (noPrint) the field is shown and display
      // reads 3. The conversion follows JavaScript's ToInt32, so undefined and text that is no
      // number become 0 and hide the field.
      f.callback->setHidden(f.document, f.name, number == 0);
      return true;
    }
    case Prop::kIndices:
      return SetIndices(cx, f, value);
    default: {
      // Starts as the mark for no colour. If the conversion writes nothing over it, the program
      // gets a red component of -1, which the getter reads back as ["T"].
      ScriptRgb rgb{-1, 0, 0};
      ColorArrayToRgb(cx, value, rgb);
      f.callback->setColor(f.document, f.name, {rgb[0], rgb[1], rgb[2]}, KindOf(prop));
      return true;
    }
  }
}

// The property is a template argument because a JSNative is a plain function pointer and cannot
// carry it; each property gets a function of its own.
template <Prop P>
bool FieldGetter(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Null is the answer that stands when the object names no field of the running document.
  args.rval().setNull();
  const std::optional<FieldRef> field = ThisField(cx, args);
  return !field || GetFieldProp(cx, P, *field, args.rval());
}

template <Prop P>
bool FieldSetter(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const std::optional<FieldRef> field = ThisField(cx, args);
  // args.get(0) gives undefined when the setter is called without an argument.
  JS::RootedValue value(cx, args.get(0));
  args.rval().setUndefined();
  return !field || SetFieldProp(cx, P, *field, value);
}

// A group passes what is assigned to it on to each of its kids in turn, up to the first that is no object.
template <Prop P>
bool GroupSetter(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedValue value(cx, args.get(0));
  JS::RootedObject self(cx, ThisObject(cx, args));
  JS::RootedValue kids(cx);
  // No receiver means nothing to do; a "kids" getter that throws is passed on to the script.
  if (!self || !JS_GetProperty(cx, self, "kids", &kids)) return !self ? true : false;
  bool isArray = false;
  if (!kids.isObject()) return true;
  JS::RootedObject list(cx, &kids.toObject());
  std::uint32_t length = 0;
  if (!JS::IsArrayObject(cx, list, &isArray) || !isArray || !JS::GetArrayLength(cx, list, &length)) return !isArray;
  JS::RootedValue kid(cx);
  for (std::uint32_t i = 0; i < length; ++i) {
    if (!JS_GetElement(cx, list, i, &kid)) return false;
    // The length was read once before the loop. If a conversion shortens the list meanwhile, the
    // missing entries read as undefined and end the loop here.
    if (!kid.isObject()) break;
    JS::RootedObject kidObject(cx, &kid.toObject());
    // The kid's own docUid and name are used, not its setter. A kid that names no field of the
    // running document is skipped and the loop goes on.
    if (const std::optional<FieldRef> field = FieldOf(cx, kidObject))
      if (!SetFieldProp(cx, P, *field, value)) return false;
  }
  return true;
}

// Groups have no value of their own to read, so each of their properties reads as null whatever
// the kids hold.
bool NullGetter(JSContext* cx, unsigned argc, JS::Value* vp) {
  (void)cx;
  JS::CallArgsFromVp(argc, vp).rval().setNull();
  return true;
}

//----- Field methods

bool SetFocus(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  if (const std::optional<FieldRef> f = ThisField(cx, args)) f->callback->setFocus(f->document, f->name);
  return true;
}

bool CheckThisBox(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  const std::optional<FieldRef> f = ThisField(cx, args);
  if (!f) return true;
  const int widget = WholeInt32(args.get(0)).value_or(0);
  // Only a real boolean counts as the second argument: checkThisBox(1) and checkThisBox(1, 0) both
  // check widget 1, and checkThisBox(1, false) unchecks it.
  const bool check = args.get(1).isBoolean() ? args[1].toBoolean() : true;
  f->callback->checkThisBox(f->document, f->name, widget, check);
  return true;
}

bool IsBoxChecked(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  const std::optional<FieldRef> f = ThisField(cx, args);
  // Without a field the answer stays undefined, which a script can tell from the false of an
  // unchecked box. A missing or unusable widget number means widget 0.
  if (f) args.rval().setBoolean(f->callback->isBoxChecked(f->document, f->name, WholeInt32(args.get(0)).value_or(0)));
  return true;
}

bool ClearItems(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  if (const std::optional<FieldRef> f = ThisField(cx, args)) f->callback->removeItems(f->document, f->name);
  return true;
}

bool InsertItemAt(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  const std::optional<FieldRef> f = ThisField(cx, args);
  if (!f) return true;
  // An option's texts are held to the same bound as a value: a longer one throws and the list stays as it was.
  const std::optional<std::string> text = FieldValueText(cx, *f, args.get(0));
  if (!text) return false;
  std::string exportValue;
  // An export value that is no string is taken as not given and goes on as empty text. Both texts
  // are converted before the insertion, so a failure in the second one inserts nothing.
  if (args.get(1).isString()) {
    const std::optional<std::string> given = FieldValueText(cx, *f, args[1]);
    if (!given) return false;
    exportValue = *given;
  }
  f->callback->insertItemAt(f->document, f->name, *text, exportValue, WholeInt32(args.get(2)).value_or(0));
  return true;
}

// One text of an option, or false with `refused` set when it is longer than a field takes (the error is thrown).
bool OptionText(JSContext* cx, const FieldRef& f, JS::HandleValue value, std::string& out, bool& refused) {
  std::optional<std::string> text = FieldValueText(cx, f, value);
  if (!text) {
    // Looks at the pending exception rather than at the length, so a toString that threw counts as
    // refused too.
    refused = JS_IsExceptionPending(cx);
    return false;
  }
  out = std::move(*text);
  return true;
}

// An option is [text, export value], or one value that is both.
bool ReadOption(JSContext* cx, const FieldRef& f, JS::HandleValue element, std::string& text, std::string& exportValue,
                bool& refused) {
  bool isArray = false;
  std::uint32_t length = 0;
  if (element.isObject()) {
    JS::RootedObject pair(cx, &element.toObject());
    if (!JS::IsArrayObject(cx, pair, &isArray)) return false;
    if (isArray && !JS::GetArrayLength(cx, pair, &length)) return false;
    // Only an array of exactly two elements is a pair. ["One", "1"] gives the text One and the
    // export value 1, while ["a", "b", "c"] is turned into text as a whole and gives "a,b,c" for
    // both.
    if (isArray && length == 2) {
      JS::RootedValue part(cx);
      if (!JS_GetElement(cx, pair, 0, &part) || !OptionText(cx, f, part, text, refused)) return false;
      return JS_GetElement(cx, pair, 1, &part) && OptionText(cx, f, part, exportValue, refused);
    }
  }
  if (!OptionText(cx, f, element, text, refused)) return false;
  exportValue = text;
  return true;
}

// Replaces a field's options with those of an array. They are all gathered first and handed over
// in one call, so the field does not see a half-read list.
bool SetItems(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  const std::optional<FieldRef> f = ThisField(cx, args);
  bool isArray = false;
  // An argument that is no array changes nothing and raises no error; a failure while finding that
  // out is dropped below.
  if (!f || !args.get(0).isObject()) return true;
  JS::RootedObject array(cx, &args[0].toObject());
  std::uint32_t length = 0;
  if (!JS::IsArrayObject(cx, array, &isArray) || !isArray || !JS::GetArrayLength(cx, array, &length)) {
    DropFailure(cx);
    return true;
  }
  std::vector<std::string> texts, exports;
  JS::RootedValue element(cx);
  for (std::uint32_t i = 0; i < length; ++i) {
    std::string text, exportValue;
    bool refused = false;
    if (!JS_GetElement(cx, array, i, &element) || !ReadOption(cx, *f, element, text, exportValue, refused)) {
      // A refused text goes to the script as an error, and the field keeps its old options.
      // Another failure, such as an element whose getter throws, is dropped and ends the list: if
      // the third element fails, the first two become the field's options.
      if (refused) return false;
      DropFailure(cx);
      break;
    }
    texts.push_back(std::move(text));
    exports.push_back(std::move(exportValue));
  }
  // The two lists run in parallel: exports[i] belongs to texts[i]. An empty script array arrives
  // here as two empty lists.
  f->callback->setItems(f->document, f->name, texts, &exports);
  return true;
}

bool GetItemAt(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setNull();
  const std::optional<FieldRef> f = ThisField(cx, args);
  if (!f) return true;
  // A missing or unusable index becomes -1, not 0, so it is not mistaken for the first item.
  const int index = WholeInt32(args.get(0)).value_or(-1);
  // The export value is what a script gets by default; only an explicit false asks for the shown
  // text.
  const bool exportValue = args.get(1).isBoolean() ? args[1].toBoolean() : true;
  const std::optional<std::string> text = f->callback->getItemAt(f->document, f->name, index, exportValue);
  // An item that the program does not give leaves the null set above.
  return !text || SetStringValue(cx, *text, args.rval());
}

bool ButtonGetIcon(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  const std::optional<FieldRef> f = ThisField(cx, args);
  if (!f) return true;
  // The face is read only when it is the sole argument; with none or several it is 0.
  const int face = args.length() == 1 ? WholeInt32(args[0]).value_or(0) : 0;
  const int number = f->callback->buttonGetIcon(f->document, f->name, face);
  if (number == 0) return true;
  // The icon is a plain object whose _refNo carries the program's number. ButtonSetIcon reads it
  // back, so an icon with number 12 got from one button can be given to another as {_refNo: 12}.
  JS::RootedObject icon(cx, JS_NewPlainObject(cx));
  if (!icon || !JS_DefineProperty(cx, icon, "_refNo", number, JSPROP_ENUMERATE)) return false;
  args.rval().setObject(*icon);
  return true;
}

bool ButtonSetIcon(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  const std::optional<FieldRef> f = ThisField(cx, args);
  if (!f || !args.get(0).isObject()) return true;
  JS::RootedObject icon(cx, &args[0].toObject());
  JS::RootedValue number(cx);
  if (!JS_GetProperty(cx, icon, "_refNo", &number)) return false;
  const std::optional<int> objectNumber = WholeInt32(number);
  // Zero is what ButtonGetIcon takes for no icon, so it and negative numbers are ignored here, as
  // is an object without a usable _refNo.
  if (!objectNumber || *objectNumber <= 0) return true;
  f->callback->buttonSetIcon(f->document, f->name, *objectNumber, WholeInt32(args.get(1)).value_or(0));
  return true;
}

//----- Document properties

std::optional<std::string> ThisDocument(JSContext* cx, const JS::CallArgs& args) {
  JS::RootedObject self(cx, ThisObject(cx, args));
  std::optional<std::string> document = PropertyText(cx, self, "_uid");
  if (!document || *document != JSHost::runningDocument(cx)) return std::nullopt;
  return document;
}

// Counts what the script side holds, the length of the object's own `fields`, without asking the
// program. The answer is 0 when `fields` is no object.
bool NumFields(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setInt32(0);
  JS::RootedObject self(cx, ThisObject(cx, args));
  JS::RootedValue fields(cx);
  if (!self || !JS_GetProperty(cx, self, "fields", &fields) || !fields.isObject()) return true;
  JS::RootedObject list(cx, &fields.toObject());
  JS::RootedValue length(cx);
  if (!JS_GetProperty(cx, list, "length", &length)) return false;
  args.rval().set(length);
  return true;
}

bool NumPages(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setInt32(0);
  const std::optional<std::string> document = ThisDocument(cx, args);
  if (PDFJSCallbackSpec* callback = CallbackOf(cx); callback && document)
    args.rval().setInt32(callback->getNumPages(*document));
  return true;
}

// Scripts count pages from 0, the program from 1.
bool GetPageNum(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setInt32(0);
  const std::optional<std::string> document = ThisDocument(cx, args);
  // The program's page 1 reads as 0, the same number that is given when there is no document to
  // ask.
  if (PDFJSCallbackSpec* callback = CallbackOf(cx); callback && document)
    args.rval().setInt32(callback->getPageNum(*document) - 1);
  return true;
}

bool SetPageNum(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  const std::optional<std::string> document = ThisDocument(cx, args);
  int32_t page = 0;
  // Converted before the document is checked, so a value that cannot become a number throws in
  // either case. The assignment pageNum = 2 goes on to the program as page 3.
  if (!JS::ToInt32(cx, args.get(0), &page)) return false;
  // The last int32 has no page after it: it stays the last, which no document reaches.
  const int number = page < std::numeric_limits<int32_t>::max() ? page + 1 : page;
  if (PDFJSCallbackSpec* callback = CallbackOf(cx); callback && document) callback->setPageNum(*document, number);
  return true;
}

bool DefineAccessor(JSContext* cx, JS::HandleObject object, const char* name, JSNative getter, JSNative setter) {
  // Without JSPROP_ENUMERATE the accessors stay out of a script's for-in loops. A null setter
  // makes the property read-only: assigning to it does nothing in sloppy code and throws in strict
  // code.
  return JS_DefineProperty(cx, object, name, getter, setter, 0);
}

template <Prop P>
bool DefineFieldAccessor(JSContext* cx, JS::HandleObject object, const char* name) {
  return DefineAccessor(cx, object, name, FieldGetter<P>, FieldSetter<P>);
}

}  // namespace

// Must run inside the document's realm, as newDocumentRealm does, because objects of another realm
// are reachable only through opaque wrappers. registerFields then makes the result the prototype
// of each field object. An own property of the same name on such an object would hide the
// accessor, and assignments would no longer reach the program.
JSObject* NewFieldPrototype(JSContext* cx) {
  JS::RootedObject proto(cx, JS_NewPlainObject(cx));
  if (!proto) return nullptr;
  // The chain stops at the first definition that fails, and newDocumentRealm then drops the whole
  // realm. fgColor and bgColor are second names for textColor and fillColor, sharing their
  // accessors.
  const bool ok = DefineFieldAccessor<Prop::kValue>(cx, proto, "value") &&
                  DefineFieldAccessor<Prop::kRequired>(cx, proto, "required") &&
                  DefineFieldAccessor<Prop::kReadonly>(cx, proto, "readonly") &&
                  DefineFieldAccessor<Prop::kHidden>(cx, proto, "hidden") &&
                  DefineFieldAccessor<Prop::kDisplay>(cx, proto, "display") &&
                  DefineFieldAccessor<Prop::kIndices>(cx, proto, "currentValueIndices") &&
                  DefineFieldAccessor<Prop::kFill>(cx, proto, "fillColor") &&
                  DefineFieldAccessor<Prop::kStroke>(cx, proto, "strokeColor") &&
                  DefineFieldAccessor<Prop::kText>(cx, proto, "textColor") &&
                  DefineFieldAccessor<Prop::kText>(cx, proto, "fgColor") &&
                  DefineFieldAccessor<Prop::kFill>(cx, proto, "bgColor") &&
                  JS_DefineFunction(cx, proto, "setFocus", SetFocus, 0, 0) &&
                  JS_DefineFunction(cx, proto, "checkThisBox", CheckThisBox, 2, 0) &&
                  JS_DefineFunction(cx, proto, "isBoxChecked", IsBoxChecked, 1, 0) &&
                  JS_DefineFunction(cx, proto, "clearItems", ClearItems, 0, 0) &&
                  JS_DefineFunction(cx, proto, "insertItemAt", InsertItemAt, 3, 0) &&
                  JS_DefineFunction(cx, proto, "setItems", SetItems, 1, 0) &&
                  JS_DefineFunction(cx, proto, "getItemAt", GetItemAt, 2, 0) &&
                  JS_DefineFunction(cx, proto, "buttonGetIcon", ButtonGetIcon, 1, 0) &&
                  JS_DefineFunction(cx, proto, "buttonSetIcon", ButtonSetIcon, 2, 0);
  return ok ? proto.get() : nullptr;
}

// The prototype of the object that a document holds as sub_fields. Only these five properties are
// passed on to the kids; colours, currentValueIndices and the field methods are not defined for
// groups.
JSObject* NewGroupPrototype(JSContext* cx) {
  JS::RootedObject proto(cx, JS_NewPlainObject(cx));
  if (!proto) return nullptr;
  const bool ok = DefineAccessor(cx, proto, "value", NullGetter, GroupSetter<Prop::kValue>) &&
                  DefineAccessor(cx, proto, "required", NullGetter, GroupSetter<Prop::kRequired>) &&
                  DefineAccessor(cx, proto, "readonly", NullGetter, GroupSetter<Prop::kReadonly>) &&
                  DefineAccessor(cx, proto, "hidden", NullGetter, GroupSetter<Prop::kHidden>) &&
                  DefineAccessor(cx, proto, "display", NullGetter, GroupSetter<Prop::kDisplay>);
  return ok ? proto.get() : nullptr;
}

// registerDocument sets this on the document object only after the fields have been registered. Of
// the three properties only pageNum can be assigned.
JSObject* NewDocumentPrototype(JSContext* cx) {
  JS::RootedObject proto(cx, JS_NewPlainObject(cx));
  if (!proto) return nullptr;
  const bool ok = DefineAccessor(cx, proto, "numFields", NumFields, nullptr) &&
                  DefineAccessor(cx, proto, "numPages", NumPages, nullptr) &&
                  DefineAccessor(cx, proto, "pageNum", GetPageNum, SetPageNum);
  return ok ? proto.get() : nullptr;
}
