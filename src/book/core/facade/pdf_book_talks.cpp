#include <mutex>
#include <optional>

#include "book/core/document/my_pdf.h"
#include "book/core/environment/text_helpers.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/net/notes/notes_set_up.h"
#include "engine/core/crypto/hex.h"
#include "engine/core/custom/custom_data_dict.h"
#include "engine/core/document/pdf_doc.h"

void CPDFBook::State::ReadAppendedTalks(const QString& path) {
  CCustomDataDict directory;
  std::string record;
  if (!path.isEmpty() && directory.ReadFromFile(GString(CStringToUtf8(path)))) {
    if (const CCustomData* block = directory.Lookup("Talk"); block && block->length() > 0) {
      const std::vector<std::uint8_t>& bytes = block->data();
      record.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
  }
  // The set-up comes first: it begins with a reset, which would drop notes merged before it.
  const std::optional<NotesIdentity> identity = SetUpNotes(record);
  if (record.empty() || !talkClient || !annotManager) return;
  // A record stored without a document id of its own (written while there was no set-up) holds this document's
  // notes all the same: it is merged as its own, and the client keeps the identity the set-up chose.
  const bool ownRecord = identity && identity->storedWithoutId;
  if (ownRecord) talkClient->docId.clear();
  talkClient->ParseTalksXML(record);
  if (ownRecord) {
    talkClient->docId = identity->docId;
    talkClient->uci = identity->uci;
  }
  for (int i = 0; i < talkClient->GetTalkCount(); ++i) {
    const CTalk* talk = talkClient->GetTalk(i);
    if (annotManager->FindByName(talk)) continue;
    std::unique_ptr<CVeltoAnnotation> annotation = CVeltoAnnotManager::CreateFromXMLBytes(talk->GetAppearanceXML());
    if (!annotation) continue;
    annotation->SetName(talk->talkId);
    annotManager->Add(std::move(annotation));
  }
}

std::optional<NotesIdentity> CPDFBook::State::SetUpNotes(std::string_view storedRecord) {
  const QString path = NotesSetUpPath();
  // Without a set-up source (tests, tools) the client is left as it is.
  if (path.isEmpty() || !talkClient) return std::nullopt;
  ForgetNotesSetUp();
  const NotesSetUp setUp = NotesSetUp::Read(path);
  if (setUp.IsRefused()) {
    ShowMessage(setUp.RefusalMessage());
    return std::nullopt;
  }
  if (!setUp.IsRead()) return std::nullopt;
  QString fileIdentifier;
  {
    std::lock_guard lock(pdf->DocLock());
    const PDFDoc* doc = pdf->GetDoc();
    const GString* first = doc ? doc->getID1() : nullptr;
    if (first) fileIdentifier = QString::fromStdString(hexEncode(first->bytes()));
  }
  const NotesIdentity identity = ChooseNotesIdentity(storedRecord, fileIdentifier);
  // Neither the server nor the classes come from the document: only its identity does.
  talkClient->SetUp(setUp.For(identity.docId, identity.uci));
  notesDocumentName = identity.docId;
  notesCookie = NotesLoginCookie();
  return identity;
}

void CPDFBook::State::ForgetNotesSetUp() {
  notesCookie.clear();
  notesDocumentName.clear();
  if (!talkClient) return;
  talkClient->serverUrl.clear();
  talkClient->docId.clear();
  talkClient->uci.clear();
  talkClient->cookie.clear();
  talkClient->loginMode = 0;
}
