#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/base/gstring.h"
#include "engine/core/edit/edit_obj.h"

class XVeltoIncrementalWriter;

// The record that every incremental save of a book leaves in the catalog's /PieceInfo: where the update went and
// where the previous record is, so that a chain of updates made by this program is recognised when the file is
// opened and saved again. Written with fixed-width numbers, so that the numbers known only after the update has
// been written can be put into its bytes in place.
class XEditObjPrivateUpdateInfo : public XEditObj {
 public:
  // The elements of the record, in the order written.
  enum Element : int {
    kPrevXRef = 0,      // the update trailer's /Prev: the last section before this update
    kPrevSize = 1,      // the /Size before the update
    kBaseLength = 2,    // the length of the file as opened, where the update is appended
    kUpdateLength = 3,  // the bytes appended
    kUpdateXRef = 4,    // the update's own startxref
    kUpdateSize = 5,    // the update trailer's /Size
    kPrevRecord = 6,    // the file offset of the previous record, 0 when there is none
    kChainLength = 7,   // the updates in the chain, this one included
  };
  static constexpr int kNumbers = 8;

  // The record for the next save through writer: the chain continued when the document's last update holds a
  // record that still describes the file, else a new chain. The object is not yet in the writer's table.
  explicit XEditObjPrivateUpdateInfo(XVeltoIncrementalWriter& writer);

  void write(XBuffer* buffer) override;

  // A new date for a later save of the same update.
  void renewDate();
  // The update's length, startxref and /Size, known once it is written; the text that replaces the numbers from
  // the update's length on, and where it goes in the update.
  void setUpdate(std::int64_t length, std::int64_t xrefOffset, std::int64_t size);
  std::string patchText() const;
  std::int64_t patchPosition() const { return patchPosition_; }

  std::int64_t element(int index) const { return numbers_[static_cast<std::size_t>(index)]; }
  const GString& date() const { return date_; }

  // How many changed objects of the writer adding the record brought (itself among them).
  int ownObjects = 0;

 private:
  // The previous record's file offset and chain length when it validates against the document.
  void continueChain(XVeltoIncrementalWriter& writer);

  std::int64_t patchPosition_ = -1;
  std::array<std::int64_t, kNumbers> numbers_{};
  GString date_;
};
