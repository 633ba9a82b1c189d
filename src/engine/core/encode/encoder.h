#pragma once

#include <cstdint>
#include <memory>
#include <span>

class XBuffer;
class XDocEdit;
class CachedBlockStream;
class Stream;

// One link of an encoder chain: it takes bytes, transforms them and hands the result to the next link; the last
// link is a sink that stores the bytes. Use: begin, put any number of times, finish, then delete the head (which
// deletes the chain). A chain belongs to the thread that fills it.
class CEncoder {
 public:
  explicit CEncoder(std::unique_ptr<CEncoder> next = nullptr) : next_(std::move(next)) {}
  virtual ~CEncoder() = default;
  CEncoder(const CEncoder&) = delete;
  CEncoder& operator=(const CEncoder&) = delete;

  // Begins this link (and, first, the rest of the chain); 1 on success.
  virtual int begin();
  // The length when the bytes were taken, 0 on failure.
  virtual std::int64_t put(std::span<const std::uint8_t> data);
  // Flushes and finishes the rest of the chain; non-zero on success.
  virtual int finish();

  CEncoder* next() const { return next_.get(); }
  bool isBegun() const { return begun_; }
  int error() const { return error_; }
  std::int64_t count() const { return count_; }

  // Finishes the chain into the stream at its end: null when a link fails or the stream reports an error (the
  // stream is deleted then); else the stream with its Length, wrapped in its decoders when it has a Filter.
  static std::unique_ptr<Stream> finishChain(std::unique_ptr<CEncoder> head, XDocEdit* context);
  // Finishes and deletes the chain and the stream at its end; 1.
  static int discardChain(std::unique_ptr<CEncoder> head);

 protected:
  // Passes bytes to the next link; the count it took (0 without one).
  std::int64_t passOn(std::span<const std::uint8_t> data) { return next_ ? next_->put(data) : 0; }
  int beginNext() { return next_ ? next_->begin() : 1; }
  int finishNext() { return next_ ? next_->finish() : 1; }

  bool begun_ = false;
  int error_ = 0;
  std::int64_t count_ = 0;

 private:
  std::unique_ptr<CEncoder> next_;
};

// The sink that appends into an output buffer (not owned).
class CXBufferWriter : public CEncoder {
 public:
  explicit CXBufferWriter(XBuffer& target) : target_(target) {}
  // The bytes the buffer stored.
  std::int64_t put(std::span<const std::uint8_t> data) override;

 private:
  XBuffer& target_;
};
