// Reads arbitrary bytes as the notes server's replies: as a class scheme, as the notes of a pull (into a client
// that knows that class), as the user's talker of a login, and as an imported annotation file. The client then
// checks, links and writes its notes, and removes them one by one.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "book/core/xml/xml_doc.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "support/fuzz_qt.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view reply = fuzz::View(bytes, size);
  CTalkClient client;
  auto cls = std::make_unique<CTalkClass>();
  cls->ParseSchemeReply(reply);
  client.AddClass(std::move(cls));
  client.ParseTalksXML(reply);
  client.ParseTalksXML(reply);

  CXMLDoc xml;
  if (const XmlNode document = xml.LoadXML(reply, true)) {
    if (const XmlNode talker = document.SelectSingleNode("talker"); talker && talker.IsElement()) {
      CTalker own;
      own.ReadXML(talker);
    }
  }

  const QString file = fuzz::ScratchFolder() + "/notes.xml";
  if (fuzz::WriteFile(file, reply)) client.LoadFromXMLFile(file);
  client.ValidateTalks();
  client.LinkReplies();
  client.RebuildTalkerList();
  client.BuildTalksXML();
  for (CTalk* talk : client.MappedTalks()) talk->GetAppearanceXML();
  while (client.GetTalkCount() > 0) client.UnmapTalk(client.GetTalk(0));
  return 0;
}
