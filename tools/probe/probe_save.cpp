/*
 * Saves an opened document through a writer, either in full or as an incremental update,
 * optionally with a title and a password. runSave checks its options first, picks the writer and
 * lets it take the document over; the title and encryption steps come after that because they go
 * through the writer. The xref points at the writer while the changes and the save run.
 */
#include "probe_save.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/document/pdf_doc.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/incremental_writer.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

int failWith(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

// Sets Info's Title, making the dictionary when the trailer has none.
bool setTitle(XVeltoWriter& writer, const std::string& title) {
  XRef* xref = writer.getDoc()->getXRef();
  // An Info that is a reference is edited in its own object below. A direct dictionary or a
  // missing Info leaves target null and gets a new object, which the trailer is then pointed at.
  const Object info = xref->getTrailerDict().dictLookupNF("Info");
  XEditObj* target = info.isRef() ? writer.getObject(info.getRefNum(), info.getRefGen()) : nullptr;
  // A dictionary held directly in the trailer keeps its entries in the object that replaces it.
  const Object old = target ? target->currentValue() : info;
  // The old entries are copied so that the other keys survive; when the old value is no
  // dictionary, the new one starts empty.
  Object dict = Object::dict(xref);
  if (old.isDict()) {
    const Dict* entries = old.getDict();
    for (int i = 0; i < entries->getLength(); ++i) dict.dictAdd(entries->getKey(i), entries->valueAt(i));
  }
  dict.dictAdd("Title", Object::string(GString(title)));
  if (target) {
    target->setObject(std::move(dict));
    target->markModified();
  } else {
    writer.setTrailerEntry("Info", writer.newObject(std::move(dict)));
  }
  return true;
}

}  // namespace

int runSave(const ProbeCommand& command, std::unique_ptr<PDFDoc> doc) {
  const std::string* mode = command.option("mode");
  const std::string* out = command.option("out");
  if (!mode || (*mode != "full" && *mode != "incremental")) return failWith("save needs --mode full or incremental");
  if (!out) return failWith("save needs --out FILE");
  std::unique_ptr<XVeltoWriter> writer;
  if (*mode == "full") {
    writer = std::make_unique<XVeltoWriter>();
    writer->compact = true;
    writer->useXRefStream = true;
    writer->useObjectStreams = true;
    writer->removeUnreferenced = true;
  } else {
    writer = std::make_unique<XVeltoIncrementalWriter>();
  }
  // Fetched before attach, because doc is moved from there and can't be dereferenced afterwards.
  XRef* xref = doc->getXRef();
  if (const int result = writer->attach(std::move(doc)); result != 0) {
    return failWith("the document cannot be saved (" + std::to_string(result) + ")");
  }
  xref->setWriter(writer.get());
  if (const std::string* title = command.option("title")) setTitle(*writer, *title);
  if (const std::string* password = command.option("encrypt")) {
    const GString secret(*password);
    if (writer->setEncryption(128, -4, &secret, &secret, 4, false) != 0) {
      return failWith("the document's encryption cannot be changed");
    }
  }
  const int result = writer->saveToFile(GString(*out));
  // The xref was given a plain pointer to a writer that dies with this function, so it is cleared
  // before the save's result is looked at.
  xref->setWriter(nullptr);
  if (result != 0) return failWith(*out + ": the output cannot be written (" + std::to_string(result) + ")");
  return 0;
}
