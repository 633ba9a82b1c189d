// The document's own data stream, in which the book stores its form data.
#include <mutex>

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "engine/compose/context/custom_data_stream.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/encode/encoder.h"

// An empty string stands alike for no open document, no form tree, no edit context, no stream and
// an empty stream.
std::string CPDFBook::ReadCustomDataStream() {
  if (!IsOpen() || !state_->formFields->GetTree() || !state_->editContext) return {};
  std::lock_guard lock(state_->pdf->DocLock());
  CustomDataStream custom(*state_->editContext);
  const std::unique_ptr<CachedBlockStream> stream = custom.read();
  if (!stream || stream->getLength() <= 0) return {};
  std::string bytes(static_cast<std::size_t>(stream->getLength()), '\0');
  const auto read = stream->readBytes(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  // A short read trims the string to the bytes that arrived; a negative count becomes 0 first,
  // since cast to size_t it would ask for a huge string.
  bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, read)));
  return bytes;
}

// Returns 1 when stored, 0 otherwise. The document lock is held from beginWrite to finishWrite,
// and finishWrite is reached only when the chain took every byte.
int CPDFBook::StoreCustomDataStream(std::span<const std::uint8_t> bytes) {
  if (!IsOpen() || !state_->formFields->GetTree() || !state_->editContext) return 0;
  std::lock_guard lock(state_->pdf->DocLock());
  CustomDataStream custom(*state_->editContext);
  std::unique_ptr<CEncoder> chain = custom.beginWrite();
  if (!chain || chain->put(bytes) != static_cast<std::int64_t>(bytes.size())) return 0;
  return custom.finishWrite(std::move(chain)) ? 1 : 0;
}
