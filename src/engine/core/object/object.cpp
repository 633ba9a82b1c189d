#include "engine/core/object/object.h"

#include <array>
#include <charconv>

namespace {

const GString& emptyString() {
  static const GString instance;
  return instance;
}

const std::string& emptyText() {
  static const std::string instance;
  return instance;
}

}  // namespace

Object Object::array(RefResolver* xref) { return array(std::make_shared<Array>(xref)); }
Object Object::dict(RefResolver* xref) { return dict(std::make_shared<Dict>(xref)); }
Object Object::array(std::shared_ptr<Array> array) { return Object(ObjType::Array, std::move(array)); }
Object Object::dict(std::shared_ptr<Dict> dict) { return Object(ObjType::Dict, std::move(dict)); }

const Object& Object::nullObject() {
  static const Object instance = Object::null();
  return instance;
}

const char* Object::getTypeName() const {
  static constexpr std::array<const char*, 15> kNames = {
      "boolean", "integer", "real", "string", "name", "null", "array",   "dictionary",
      "stream",  "ref",     "cmd",  "error",  "eof",  "none", "editobj",
  };
  return kNames[static_cast<std::size_t>(type_)];
}

bool Object::isDict(std::string_view type) const { return isDict() && getDict()->is(type); }

const GString& Object::getString() const { return isString() ? std::get<GString>(payload_) : emptyString(); }
const std::string& Object::getName() const { return isName() ? std::get<std::string>(payload_) : emptyText(); }
const std::string& Object::getCmd() const { return isCmd() ? std::get<std::string>(payload_) : emptyText(); }
Array* Object::getArray() const { return isArray() ? std::get<std::shared_ptr<Array>>(payload_).get() : nullptr; }
Dict* Object::getDict() const { return isDict() ? std::get<std::shared_ptr<Dict>>(payload_).get() : nullptr; }
Stream* Object::getStream() const { return isStream() ? std::get<StreamHolder>(payload_).stream.get() : nullptr; }

Object Object::fetch(RefResolver* xref, int recursionDepth) const {
  if (isEditObj()) {
    const EditableValue* edited = getEditObj();
    Object value = edited ? edited->currentValue() : Object::null();
    return value.isNone() ? Object::null() : value;
  }
  if (isRef() && xref) return xref->fetch(getRef(), recursionDepth);
  return *this;
}

int Object::arrayGetLength() const { return isArray() ? getArray()->getLength() : 0; }
void Object::arrayAdd(Object item) {
  if (isArray()) getArray()->add(std::move(item));
}
Object Object::arrayGet(int i, int recursionDepth) const {
  return isArray() ? getArray()->get(i, recursionDepth) : Object::null();
}
Object Object::arrayGetNF(int i) const { return isArray() ? getArray()->getNF(i) : Object::null(); }
int Object::dictGetLength() const { return isDict() ? getDict()->getLength() : 0; }
void Object::dictAdd(std::string_view key, Object value) {
  if (isDict()) getDict()->add(key, std::move(value));
}
Object Object::dictLookup(std::string_view key, int recursionDepth) const {
  return isDict() ? getDict()->lookup(key, recursionDepth) : Object::null();
}
Object Object::dictLookupNF(std::string_view key) const { return isDict() ? getDict()->lookupNF(key) : Object::null(); }
bool Object::dictIs(std::string_view type) const { return isDict() && getDict()->is(type); }
std::string_view Object::dictGetKey(int i) const { return isDict() ? getDict()->getKey(i) : std::string_view(); }
Object Object::dictGetVal(int i, int recursionDepth) const {
  return isDict() ? getDict()->getVal(i, recursionDepth) : Object::null();
}
Object Object::dictGetValNF(int i) const { return isDict() ? getDict()->getValNF(i) : Object::null(); }

namespace {

void appendNumber(std::string& out, int value) {
  char buf[16];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

// As C's "%g": six significant digits, the shorter of fixed and exponent form.
void appendReal(std::string& out, double value) {
  char buf[32];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6).ptr);
}

}  // namespace

void Object::print(std::string& out) const {
  switch (type_) {
    case ObjType::Bool:
      out += getBool() ? "true" : "false";
      break;
    case ObjType::Int:
      appendNumber(out, getInt());
      break;
    case ObjType::Real:
      appendReal(out, getReal());
      break;
    case ObjType::String:
      out += '(';
      out += getString().view();
      out += ')';
      break;
    case ObjType::Name:
      out += '/';
      out += getName();
      break;
    case ObjType::Null:
      out += "null";
      break;
    case ObjType::Array: {
      out += '[';
      bool first = true;
      for (const Object& item : *getArray()) {
        if (!first) out += ' ';
        first = false;
        item.print(out);
      }
      out += ']';
      break;
    }
    case ObjType::Dict:
      out += "<<";
      for (const auto& [key, value] : *getDict()) {
        out += " /";
        out += key;
        out += ' ';
        value.print(out);
      }
      out += " >>";
      break;
    case ObjType::Stream:
      out += "<stream>";
      break;
    case ObjType::Ref:
      appendNumber(out, getRefNum());
      out += ' ';
      appendNumber(out, getRefGen());
      out += " R";
      break;
    case ObjType::Cmd:
      out += getCmd();
      break;
    case ObjType::Error:
      out += "<error>";
      break;
    case ObjType::Eof:
      out += "<EOF>";
      break;
    case ObjType::None:
      out += "<none>";
      break;
    case ObjType::EditObj:
      break;
  }
}

void Object::print(std::FILE* file) const {
  std::string text;
  print(text);
  std::fwrite(text.data(), 1, text.size(), file);
}
