#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/object/object.h"

class BaseStream;

// What getKind answers. Callers branch on these numbers, so they stay as they are.
enum class StreamKind : int {
  File = 0,
  ASCIIHex = 1,
  ASCII85 = 2,
  LZW = 3,
  RunLength = 4,
  CCITTFax = 5,
  DCT = 6,
  Flate = 7,
  JBIG2 = 8,
  JPX = 9,
  Weird = 10,  // memory, empty, look-ahead, decryption and inline-image streams
  BlockCached = 11,
  Http = 12,
};

// The colour space a decoder asks its samples to be read in; only the JPEG 2000 decoder has an opinion.
enum class StreamColorSpaceMode { None, DeviceGray, DeviceRGB, DeviceCMYK };

// A sequence of bytes: a file, a region of one, a memory buffer, or a decoder layered over another stream.
//
// Bytes are served from a window that the stream itself refills, so getChar and lookChar are inline and cost a
// virtual call only once per window. Streams that cannot lend a window (those reading in place out of a parent)
// serve every byte through readChar and peekChar instead. One thread uses a stream object at a time; threads that
// share data each read their own copy.
class Stream {
 public:
  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  virtual ~Stream() = default;

  // A new stream that reads the same data independently, from the beginning.
  virtual std::unique_ptr<Stream> copy() const = 0;
  virtual StreamKind getKind() const = 0;
  // Whether this stream reads in place out of a parent; decoders over it then never read past their own data.
  virtual bool isEmbedded() const { return false; }

  // Prepares reading from the beginning.
  virtual void reset() = 0;
  virtual void close() {}

  // The next byte, or EOF at the end of the data.
  int getChar() { return next_ < end_ ? *next_++ : readChar(); }
  // The next byte without taking it, or EOF.
  int lookChar() { return next_ < end_ ? *next_ : peekChar(); }
  // The next byte before row prediction; only the decoders that predict have one.
  virtual int getRawChar();
  // Up to out.size() bytes; the count read, short only at the end of the data.
  int getBlock(std::span<std::uint8_t> out);
  // The next line without its end (LF, CR or CR LF), at most out.size() - 1 bytes, ended by a zero byte; null when
  // the data has ended or out has no room.
  char* getLine(std::span<char> out);
  // Skips up to n bytes; the count skipped.
  std::int64_t discardChars(std::int64_t n);

  virtual std::int64_t getPos() const = 0;
  // dir >= 0: pos from the start; dir < 0: pos bytes before the end.
  virtual void setPos(std::int64_t pos, int dir = 0) = 0;

  // A PostScript filter expression for the chain; nothing when it cannot be written as one.
  virtual std::optional<std::string> getPSFilter(int psLevel, std::string_view indent) const;
  // Whether the chain's output is binary.
  virtual bool isBinary(bool last) const { return last; }

  // The base stream at the bottom of the chain.
  virtual BaseStream* getBaseStream() = 0;
  // The undecoded stream at the bottom of the chain.
  virtual Stream* getUndecodedStream() = 0;
  // The stream dictionary, or null when there is none.
  virtual Dict* getDict() = 0;
  virtual bool isEncoder() const { return false; }
  // Fills in what the decoder knows of its samples; most know nothing and leave both.
  virtual void getImageParams(int& bitsPerComponent, StreamColorSpaceMode& colorSpaceMode);
  // The stream a filter decodes; null for the others.
  virtual Stream* getNextStream() { return nullptr; }
  // The dictionary's integer Length, else 0.
  virtual std::int64_t getLength();

  // 0 when sound; decoders and caches that fail keep a code of their own.
  virtual int getErrorCode() const { return 0; }
  virtual std::string_view getErrorMessage() const { return {}; }
  virtual void setError(int code, std::string_view message);

  // The stream that decodes str as dict's Filter and DecodeParms say (F and DP when those are absent).
  // recursionDepth counts the fetches in progress, so that entries leading back to the stream end.
  static std::unique_ptr<Stream> addFilters(const Object& dict, std::unique_ptr<Stream> str, int recursionDepth = 0);
  // One decoder by its full or short name over str; params as the stream's DecodeParms give them.
  static std::unique_ptr<Stream> makeFilter(std::string_view name, std::unique_ptr<Stream> str, const Object& params,
                                            int recursionDepth = 0);

 protected:
  // Makes the next bytes readable through the window; false at the end of the data. Only called once the window is
  // used up. A stream that serves every byte through readChar keeps the default.
  virtual bool fillBuffer() { return false; }
  // Byte reads once the window is used up.
  virtual int readChar() { return refill() ? *next_++ : EOF; }
  virtual int peekChar() { return refill() ? *next_ : EOF; }
  // Reads into out once the window is used up; the count read. The default refills the window and copies from it;
  // decoders that can write straight into out do so.
  virtual std::size_t readBlock(std::span<std::uint8_t> out);

  void setWindow(const std::uint8_t* begin, const std::uint8_t* end) {
    next_ = begin;
    end_ = end;
  }
  void setWindow(std::span<const std::uint8_t> bytes) { setWindow(bytes.data(), bytes.data() + bytes.size()); }
  void clearWindow() { next_ = end_ = nullptr; }
  const std::uint8_t* windowNext() const { return next_; }
  std::size_t windowSize() const { return static_cast<std::size_t>(end_ - next_); }

  // Copies what the window holds into out; the count copied.
  std::size_t takeFromWindow(std::span<std::uint8_t> out);

 private:
  bool refill() {
    clearWindow();
    return fillBuffer() && next_ < end_;
  }

  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* end_ = nullptr;
};

// A stream over undecoded data, with the stream's dictionary. Base streams can be positioned and can hand out
// streams over regions of the same data.
class BaseStream : public Stream {
 public:
  // dict is a dictionary, or null when the stream has none.
  explicit BaseStream(Object dict) : dict_(std::move(dict)) {}

  BaseStream* getBaseStream() override { return this; }
  Stream* getUndecodedStream() override { return this; }
  Dict* getDict() override { return dict_.isDict() ? dict_.getDict() : nullptr; }
  const Object& getDictObject() const { return dict_; }

  // A new base stream over length bytes from start of the same data, or to its end when not limited.
  virtual std::unique_ptr<BaseStream> makeSubStream(std::int64_t start, bool limited, std::int64_t length,
                                                    Object dict) = 0;
  // A file name for the document to keep, or null.
  virtual const GString* getFileName() const { return nullptr; }
  // The position of the stream's first byte.
  virtual std::int64_t getStart() const = 0;
  // Moves the start forward by delta bytes and rewinds.
  virtual void moveStart(std::int64_t delta) = 0;

 protected:
  Object dict_;
};

// A decoder over a source stream, which it owns: resetting, closing and copying it reset, close and copy the
// source, and its position and dictionary are the source's.
class FilterStream : public Stream {
 public:
  explicit FilterStream(std::unique_ptr<Stream> source) : source_(std::move(source)) {}

  // Drops what the window holds and resets the source; decoders call it first from their own reset.
  void reset() override {
    clearWindow();
    source_->reset();
  }
  // Drops the window, whose bytes a decoder may free on closing, and closes the source.
  void close() override {
    clearWindow();
    source_->close();
  }
  std::int64_t getPos() const override { return source_->getPos(); }
  void setPos(std::int64_t pos, int dir = 0) override;
  std::optional<std::string> getPSFilter(int, std::string_view) const override { return std::nullopt; }
  bool isBinary(bool last) const override;
  BaseStream* getBaseStream() override { return source_->getBaseStream(); }
  Stream* getUndecodedStream() override { return source_->getUndecodedStream(); }
  Dict* getDict() override { return source_->getDict(); }
  Stream* getNextStream() override { return source_.get(); }

 protected:
  Stream& source() const { return *source_; }
  std::unique_ptr<Stream> copySource() const { return source_->copy(); }

 private:
  std::unique_ptr<Stream> source_;
};
