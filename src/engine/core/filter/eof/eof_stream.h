#pragma once

#include <memory>

#include "engine/core/stream/stream.h"

// Stands in for a decoder that cannot be built: its data read as empty.
class EOFStream : public FilterStream {
 public:
  explicit EOFStream(std::unique_ptr<Stream> source) : FilterStream(std::move(source)) {}

  std::unique_ptr<Stream> copy() const override { return std::make_unique<EOFStream>(copySource()); }
  StreamKind getKind() const override { return StreamKind::Weird; }
  void reset() override {}
};
