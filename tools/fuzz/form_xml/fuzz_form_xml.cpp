// Reads arbitrary form data as a book takes it in: the first line is a field name, the rest the XML bytes. The data
// is loaded, then merged into itself, the name is read and written as a value and as an attribute, and the result
// is written out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "book/forms/xml/form_xml_doc.h"
#include "support/fuzz_qt.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const auto parts = fuzz::SplitFirstLine(fuzz::View(bytes, size));
  if (!parts) return 0;
  const auto& [name, xml] = *parts;

  CFormXMLDoc doc;
  if (!doc.LoadBytes(xml)) return 0;
  doc.LoadBytes(xml);
  QString text;
  doc.GetValue(name, text);
  doc.GetValueAt(name, QStringLiteral("key"), text);
  doc.SetValue(name, QStringLiteral("value"));
  doc.SetValueAt(name, QStringLiteral("key"), QStringLiteral("value"));
  doc.GetValue(name, text);
  doc.GetXMLString();
  return 0;
}
