#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/stream/shared_file.h"
#include "engine/core/stream/stream.h"

// A stream over an open file, or over a region of one. Copies and sub-streams share the file and each keep their own
// buffer and position, so readers on different threads never disturb each other. The first read is short: most
// streams are made to fetch one object of a few hundred bytes, and the later reads take 4 KiB.
class FileStream : public BaseStream {
 public:
  // Writes an update into the named file from offset on and answers 0, 1 when the file cannot be opened for
  // writing, or 10 when writing fails. The document supplies it.
  using UpdateWriter = std::function<int(const GString& fileName, std::int64_t offset, Stream& update)>;

  // Takes the open descriptor fd: the stream and its copies own it, and the last of them closes it.
  FileStream(int fd, Object dict);
  FileStream(std::shared_ptr<SharedFile> file, std::int64_t start, bool limited, std::int64_t length, Object dict);

  std::unique_ptr<Stream> copy() const override;
  StreamKind getKind() const override { return StreamKind::File; }
  void reset() override;
  std::int64_t getPos() const override;
  void setPos(std::int64_t pos, int dir = 0) override;
  // The region's length when limited; else the dictionary's Length; else the file's size.
  std::int64_t getLength() override;

  std::unique_ptr<BaseStream> makeSubStream(std::int64_t start, bool limited, std::int64_t length,
                                            Object dict) override;
  std::int64_t getStart() const override { return start_; }
  void moveStart(std::int64_t delta) override;

  // Has write put the update into fileName, then reads that file from now on, in this stream and in every copy
  // and sub-stream. The answer is write's, or 1 when the file cannot be opened again. When write answers refusal
  // (it wrote nothing, the file holding other bytes than this stream's), the stream goes on reading what it reads.
  int writeUpdateAndReopen(const GString& fileName, std::int64_t offset, Stream& update, const UpdateWriter& write,
                           std::optional<int> refusal = std::nullopt);
  // Reads newFd from now on, in every copy and sub-stream; the old descriptor is closed.
  void replaceFile(int newFd);
  // A new descriptor of the file read now (closed by the caller), or -1.
  int duplicateFile() const { return file_->duplicate(); }

 protected:
  bool fillBuffer() override;
  std::size_t readBlock(std::span<std::uint8_t> out) override;

 private:
  static constexpr std::size_t kFirstFill = 512;
  static constexpr std::size_t kBufferSize = 4096;

  // How many bytes may be read from pos on, at most want.
  std::size_t readableFrom(std::int64_t pos, std::size_t want) const;
  void rewindTo(std::int64_t pos);

  std::shared_ptr<SharedFile> file_;
  std::int64_t start_;
  bool limited_;
  std::int64_t length_;
  std::unique_ptr<std::uint8_t[]> buffer_;  // made on the first read, and grown once on the second
  std::size_t bufferSize_ = 0;              // bytes that buffer_ can hold
  std::int64_t bufferPos_;                  // the file offset of buffer_[0]
  std::size_t bufferFill_ = 0;              // bytes of buffer_ that hold data
};
