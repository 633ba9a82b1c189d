#include "book/core/environment/text_helpers.h"
#include "book/core/facade/pdf_book_state.h"
#include "engine/core/custom/custom_data_dict.h"

void CPDFBook::State::ReadAppendedTalks(const QString& path) {
  CCustomDataDict directory;
  if (path.isEmpty() || !directory.ReadFromFile(GString(CStringToUtf8(path)))) return;
  const CCustomData* block = directory.Lookup("Talk");
  if (!block || block->length() <= 0 || !talkClient || !annotManager) return;
  const std::vector<std::uint8_t>& bytes = block->data();
  talkClient->ParseTalksXML(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  for (int i = 0; i < talkClient->GetTalkCount(); ++i) {
    const CTalk* talk = talkClient->GetTalk(i);
    if (annotManager->FindByName(talk)) continue;
    std::unique_ptr<CVeltoAnnotation> annotation = CVeltoAnnotManager::CreateFromXMLBytes(talk->GetAppearanceXML());
    if (!annotation) continue;
    annotation->SetName(talk->talkId);
    annotManager->Add(std::move(annotation));
  }
}
