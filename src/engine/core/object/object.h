#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/core/base/gstring.h"
#include "engine/core/object/editable_value.h"
#include "engine/core/object/ref.h"
#include "engine/core/object/ref_resolver.h"

class Array;
class Dict;
class Stream;

// The kinds of value; the numbers are the engine's and stay as they are.
enum class ObjType : std::int32_t {
  Bool = 0,
  Int = 1,
  Real = 2,
  String = 3,
  Name = 4,
  Null = 5,
  Array = 6,
  Dict = 7,
  Stream = 8,
  Ref = 9,
  Cmd = 10,
  Error = 11,
  Eof = 12,
  None = 13,
  EditObj = 14,
};

// The engine's one value type: a token of the lexer, a parsed PDF object, an entry of a dictionary or array, a
// fetched indirect object. A value frees what it holds. Copies share arrays and dictionaries (their counts are
// atomic, so render workers may copy and drop shared values without a lock; changing their contents needs the
// document lock) and clone streams, so each copy of a stream reads on its own. Strings, names and commands are
// copied.
class Object {
 public:
  Object() = default;  // "none", the state of an empty value

  static Object boolean(bool value) { return Object(ObjType::Bool, value); }
  static Object integer(int value) { return Object(ObjType::Int, value); }
  static Object real(double value) { return Object(ObjType::Real, value); }
  static Object string(GString value) { return Object(ObjType::String, std::move(value)); }
  // The name's text without the slash.
  static Object name(std::string_view text) { return Object(ObjType::Name, std::string(text)); }
  static Object null() { return Object(ObjType::Null, std::monostate()); }
  static Object ref(Ref ref) { return Object(ObjType::Ref, ref); }
  static Object ref(int num, int gen) { return ref(Ref{num, gen}); }
  // An operator or keyword.
  static Object cmd(std::string_view text) { return Object(ObjType::Cmd, std::string(text)); }
  static Object error() { return Object(ObjType::Error, std::monostate()); }
  static Object eof() { return Object(ObjType::Eof, std::monostate()); }
  static Object none() { return Object(); }
  // A new, empty array or dictionary whose references resolve through xref (which may be null).
  static Object array(RefResolver* xref = nullptr);
  static Object dict(RefResolver* xref = nullptr);
  static Object array(std::shared_ptr<Array> array);
  static Object dict(std::shared_ptr<Dict> dict);
  static Object editObj(EditableValue* value) { return Object(ObjType::EditObj, value); }

  // Takes the stream. Instantiated where the stream interface is known; each copy of the value gets the stream's
  // own copy, which reads the same data from its own position.
  template <typename S>
  static Object stream(std::unique_ptr<S> stream) {
    StreamHolder holder;
    holder.stream = std::shared_ptr<Stream>(std::move(stream));
    holder.clone = [](Stream& s) -> std::shared_ptr<Stream> {
      return std::shared_ptr<Stream>(static_cast<S&>(s).copy());
    };
    return Object(ObjType::Stream, std::move(holder));
  }

  Object copy() const { return *this; }
  void free() { *this = Object(); }

  ObjType getType() const { return type_; }
  // "boolean", "integer", ... as messages quote them.
  const char* getTypeName() const;

  bool isBool() const { return type_ == ObjType::Bool; }
  bool isInt() const { return type_ == ObjType::Int; }
  bool isReal() const { return type_ == ObjType::Real; }
  bool isNum() const { return isInt() || isReal(); }
  bool isString() const { return type_ == ObjType::String; }
  bool isName() const { return type_ == ObjType::Name; }
  bool isNull() const { return type_ == ObjType::Null; }
  bool isArray() const { return type_ == ObjType::Array; }
  bool isDict() const { return type_ == ObjType::Dict; }
  bool isStream() const { return type_ == ObjType::Stream; }
  bool isRef() const { return type_ == ObjType::Ref; }
  bool isCmd() const { return type_ == ObjType::Cmd; }
  bool isError() const { return type_ == ObjType::Error; }
  bool isEOF() const { return type_ == ObjType::Eof; }
  bool isNone() const { return type_ == ObjType::None; }
  bool isEditObj() const { return type_ == ObjType::EditObj; }
  // A reference or an "editobj" value: something to fetch.
  bool isIndirect() const { return isRef() || isEditObj(); }

  bool isName(std::string_view text) const { return isName() && getName() == text; }
  bool isCmd(std::string_view text) const { return isCmd() && getCmd() == text; }
  // A dictionary whose "Type" entry (not fetched) is the name type.
  bool isDict(std::string_view type) const;
  // A stream whose dictionary has that "Type".
  bool isStream(std::string_view type) const;

  // Each accessor expects its kind and answers false, 0, an empty text or null for another.
  bool getBool() const { return isBool() && std::get<bool>(payload_); }
  int getInt() const { return isInt() ? std::get<int>(payload_) : 0; }
  double getReal() const { return isReal() ? std::get<double>(payload_) : 0.0; }
  // An integer or a real as a double.
  double getNum() const { return isInt() ? getInt() : getReal(); }
  const GString& getString() const;
  const std::string& getName() const;
  const std::string& getCmd() const;
  Array* getArray() const;
  Dict* getDict() const;
  Stream* getStream() const;
  Ref getRef() const { return isRef() ? std::get<Ref>(payload_) : Ref::none(); }
  int getRefNum() const { return getRef().num; }
  int getRefGen() const { return getRef().gen; }
  // The dictionary of the stream held; null for another kind or a stream without one.
  Dict* streamGetDict() const;
  EditableValue* getEditObj() const { return isEditObj() ? std::get<EditableValue*>(payload_) : nullptr; }

  // The value this one stands for: an "editobj" value gives the current value of its object (null when it holds
  // none); a reference with a table gives what the table fetches; anything else gives a copy.
  Object fetch(RefResolver* xref, int recursionDepth = 0) const;

  // Shortcuts to the array or dictionary held; as on a missing entry when the value holds none.
  int arrayGetLength() const;
  void arrayAdd(Object item);
  Object arrayGet(int i, int recursionDepth = 0) const;
  Object arrayGetNF(int i) const;
  int dictGetLength() const;
  void dictAdd(std::string_view key, Object value);
  Object dictLookup(std::string_view key, int recursionDepth = 0) const;
  Object dictLookupNF(std::string_view key) const;
  bool dictIs(std::string_view type) const;
  std::string_view dictGetKey(int i) const;
  Object dictGetVal(int i, int recursionDepth = 0) const;
  Object dictGetValNF(int i) const;

  // PDF-like text for debugging: strings unescaped, arrays and dictionaries unfetched.
  void print(std::string& out) const;
  void print(std::FILE* file) const;

  // A null value to hand out by reference.
  static const Object& nullObject();

 private:
  struct StreamHolder {
    std::shared_ptr<Stream> stream;
    std::shared_ptr<Stream> (*clone)(Stream&) = nullptr;

    StreamHolder() = default;
    StreamHolder(const StreamHolder& other)
        : stream(other.stream && other.clone ? other.clone(*other.stream) : nullptr), clone(other.clone) {}
    StreamHolder(StreamHolder&&) noexcept = default;
    StreamHolder& operator=(const StreamHolder& other) {
      if (this != &other) *this = StreamHolder(other);
      return *this;
    }
    StreamHolder& operator=(StreamHolder&&) noexcept = default;
  };

  using Payload = std::variant<std::monostate, bool, int, double, GString, std::string, std::shared_ptr<Array>,
                               std::shared_ptr<Dict>, StreamHolder, Ref, EditableValue*>;

  template <typename T>
  Object(ObjType type, T&& payload)
      : type_(type), payload_(std::in_place_type<std::decay_t<T>>, std::forward<T>(payload)) {}

  ObjType type_ = ObjType::None;
  Payload payload_;
};

#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
