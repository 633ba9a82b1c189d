#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../document/memory_document.h"
#include "../file/scratch_folder.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/writer/incremental_writer.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

// How a test saves: an update appended to the source, or a complete new file packed into object streams with
// unreferenced objects removed.
enum class SaveMode { kIncremental, kFull };

inline const char* saveModeName(SaveMode mode) { return mode == SaveMode::kFull ? "full" : "incremental"; }

// A document opened from bytes with a writer attached as the book attaches it, and saved into a real file.
class EditSession {
 public:
  EditSession(const std::string& bytes, SaveMode mode) : mode_(mode) {
    if (mode == SaveMode::kFull) {
      writer_ = std::make_unique<XVeltoWriter>();
      writer_->compact = true;
      writer_->useXRefStream = true;
      writer_->useObjectStreams = true;
      writer_->removeUnreferenced = true;
    } else {
      writer_ = std::make_unique<XVeltoIncrementalWriter>();
    }
    auto doc = openMemoryDocument(bytes);
    EXPECT_TRUE(doc->isOk());
    doc->setLock(&lock_);
    XRef* xref = doc->getXRef();
    EXPECT_EQ(writer_->attach(std::move(doc)), 0);
    xref->setWriter(writer_.get());
  }
  ~EditSession() {
    if (writer_->getDoc()) writer_->getDoc()->getXRef()->setWriter(nullptr);
  }

  XVeltoWriter& writer() { return *writer_; }
  PDFDoc& doc() { return *writer_->getDoc(); }

  // Saves into a file of the scratch folder and answers its bytes; empty when the save failed.
  std::string save() {
    const std::string path = scratch_.path() + "/saved-" + std::to_string(++saves_) + ".pdf";
    if (writer_->saveToFile(GString(path)) != 0) return {};
    lastPath_ = path;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  const std::string& lastPath() const { return lastPath_; }

 private:
  SaveMode mode_;
  std::recursive_mutex lock_;
  std::unique_ptr<XVeltoWriter> writer_;
  ScratchFolder scratch_;
  std::string lastPath_;
  int saves_ = 0;
};

// qpdf's verdict on a file: true when it finds nothing wrong; nullopt when qpdf is not installed.
inline std::optional<bool> qpdfAccepts(const std::string& path) {
  if (std::system("command -v qpdf >/dev/null 2>&1") != 0) return std::nullopt;
  const std::string command = "qpdf --check '" + path + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}
