#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/format.h"
#include "engine/core/base/gstring.h"
#include "engine/core/file/file_open.h"

class Object;
class OutputCipher;
class XEditObj;
class XRef;

// Where a sink-mode buffer sends its bytes: an encoder chain, a temporary stream.
class XBufferSink {
 public:
  virtual ~XBufferSink() = default;
  // The bytes taken.
  virtual std::int64_t write(std::span<const std::uint8_t> data) = 0;
  // Drops everything written so far.
  virtual void reset() = 0;
};

// The byte sink of every writer: a growable memory block, a file opened for writing, or a sink object. A write that
// stores fewer bytes than asked, a failed flush or a failed close leaves the error code kErrWrite, and the writers
// stop and answer it. Owned by whoever made it; one thread at a time.
class XBuffer {
 public:
  enum class Mode { Memory = 0, File = 1, Sink = 2 };
  static constexpr int kErrWrite = 10;
  static constexpr std::int64_t kDefaultStep = 4096;

  // The hook consulted before each value is written; above 0 when it wrote the value itself.
  using ValueHook = std::function<int(XEditObj& object, XBuffer& buffer, const Object& value)>;
  // Told the index of the object being written and the object count; 0 to cancel.
  using ProgressCallback = std::function<int(int index, int count)>;

  XBuffer() = default;
  ~XBuffer();
  XBuffer(const XBuffer&) = delete;
  XBuffer& operator=(const XBuffer&) = delete;

  // Memory mode. A negative capacity is a failed allocation; capacity 0 allocates nothing; step 0 means 4096.
  void init(std::int64_t capacity, std::int64_t step = 0);
  // File mode over a file created at the UTF-8 path; isOpen() tells whether it could be.
  void initFile(std::string_view path);
  // Sink mode.
  void initSink(std::unique_ptr<XBufferSink> sink);

  // The bytes stored.
  std::int64_t putData(std::span<const std::uint8_t> data);
  std::int64_t putData(std::string_view text) {
    return putData(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
  void putChar(char c) { putData(std::string_view(&c, 1)); }
  void putString(std::string_view text) { putData(text); }
  // Formats with the engine's format rules ({0:d} and friends), which never depend on the locale.
  template <typename... Args>
  void printf(std::string_view format, const Args&... args) {
    std::string text;
    appendFormatted(text, format, args...);
    putData(text);
  }
  void putInt(long long value);
  // "/" and the name, with every byte outside the regular set written as #XX.
  void putName(std::string_view name);
  // A real in the compact form that readers take back at the same value.
  void putReal(double value);

  // The position, or -1 in sink mode.
  std::int64_t seek(std::int64_t position);
  // Memory mode only: shortens to length; the position, or -1.
  std::int64_t truncate(std::int64_t length);
  void reset();
  // Pushes file bytes to the system; false, with kErrWrite set, when that fails.
  bool flush();
  // Releases the storage (closing the file); false, with kErrWrite set, when the close fails.
  bool close();

  bool isOpen() const { return mode_ == Mode::Sink ? sink_ != nullptr : (file_ || memoryReady_ || error_ != 0); }
  int reportProgress(int index, int count) const { return progress_ ? progress_(index, count) : 1; }

  Mode mode() const { return mode_; }
  std::int64_t size() const { return size_; }
  std::int64_t pos() const { return pos_; }
  std::int64_t capacity() const { return static_cast<std::int64_t>(memory_.size()); }
  int error() const { return error_; }
  void setError(int code) { error_ = code; }
  // The bytes of a memory buffer.
  std::span<const std::uint8_t> bytes() const { return {memory_.data(), static_cast<std::size_t>(size_)}; }
  std::string_view text() const {
    return {reinterpret_cast<const char*>(memory_.data()), static_cast<std::size_t>(size_)};
  }
  std::span<std::uint8_t> mutableBytes() { return {memory_.data(), static_cast<std::size_t>(size_)}; }

  void setProgress(ProgressCallback callback) { progress_ = std::move(callback); }
  void setValueHook(ValueHook hook) { valueHook_ = std::move(hook); }
  const ValueHook& valueHook() const { return valueHook_; }
  // The cipher of an encrypted output (not owned), or null.
  void setCipher(OutputCipher* cipher) { cipher_ = cipher; }
  OutputCipher* cipher() const { return cipher_; }
  // The table of the document being saved (not owned): objects that do not come from a document map their
  // references through it too.
  void setSourceXRef(XRef* xref) { sourceXRef_ = xref; }
  XRef* sourceXRef() const { return sourceXRef_; }

 private:
  void reserve(std::int64_t end);
  void markFailed();

  Mode mode_ = Mode::Memory;
  std::vector<std::uint8_t> memory_;
  bool memoryReady_ = false;
  UniqueFile file_;
  std::unique_ptr<XBufferSink> sink_;
  std::int64_t size_ = 0;
  std::int64_t pos_ = 0;
  std::int64_t initialCapacity_ = 0;
  std::int64_t step_ = kDefaultStep;
  int error_ = 0;
  ProgressCallback progress_;
  ValueHook valueHook_;
  OutputCipher* cipher_ = nullptr;
  XRef* sourceXRef_ = nullptr;
};
