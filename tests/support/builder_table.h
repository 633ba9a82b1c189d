#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/object/object.h"
#include "support/pdf_builder.h"

// The objects a PdfBuilder wrote, fetched by parsing them where they stand, as the cross-reference table does. Lets
// tests of catalog-level readers resolve references before a whole document is involved. Keeps a copy of the bytes,
// so later objects added to the builder are seen only after refresh().
class BuilderTable : public RefResolver {
 public:
  explicit BuilderTable(const PdfBuilder& pdf);

  Object fetch(Ref ref, int recursionDepth) override;
  Object fetch(int num) { return fetch(Ref{num, 0}, 0); }

  // Takes in what the builder wrote since.
  void refresh();

  // How many fetches were asked for: tests of cycles and caching read it.
  int fetches = 0;

 private:
  const PdfBuilder& pdf_;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

// One value parsed from PDF text, with references resolving through xref (which may be null).
Object parseValue(std::string_view text, RefResolver* xref = nullptr);
