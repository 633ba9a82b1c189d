// The book's merge of shared notes into its annotations: every note becomes, or brings up to date, the annotation
// object it was made from and that object's document entry, with the note's replies as comment replies.
#include <memory>
#include <optional>

#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_edit_scope.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/context/book_context.h"
#include "book/core/prompts/book_prompts.h"
#include "book/core/strings/book_strings.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "engine/core/document/pdf_doc.h"

namespace {

// The note's stored annotation as a new object; null when the note has no record or it does not decode.
std::unique_ptr<CVeltoAnnotation> objectOfTalk(const CTalk& talk) {
  const std::string record = talk.GetAppearanceXML();
  return record.empty() ? nullptr : CVeltoAnnotManager::CreateFromXMLBytes(record);
}

// A new object for a note that has none: added to the manager and written into the document. Null when the note's
// record does not decode.
CVeltoAnnotation* createFromTalk(CTalk& talk, CVeltoAnnotManager& manager, CPDFAnnotList& list, int& count) {
  std::unique_ptr<CVeltoAnnotation> made = objectOfTalk(talk);
  if (!made) return nullptr;
  made->SetContents(talk.GetContent());
  made->SetName(talk.talkId);
  if (talk.appearance && talk.appearance->page > 0) made->page = talk.appearance->page;
  CVeltoAnnotation* object = made.get();
  const int index = manager.Add(std::move(made));
  if (list.AddAnnotation(*object, 0, 0) == 0) {
    // No entry could be made (a page the document lacks): keep no object that nothing would save.
    manager.Delete(index, false);
    return nullptr;
  }
  ++count;
  talk.objectNumber = static_cast<int>(object->objectNumber);
  return object;
}

// Brings an object found for a note that has no entry yet up to the note's record and text.
void updateFromTalk(CTalk& talk, CVeltoAnnotation& object, CPDFAnnotList& list, int& count) {
  const QString content = talk.GetContent();
  bool recordChanged = false;
  if (std::unique_ptr<CVeltoAnnotation> stored = objectOfTalk(talk)) {
    const QString record = stored->SaveToXMLString();
    if (record != object.SaveToXMLString()) {
      // The record says nothing of the entry or the note's id: those stay the object's.
      const QString name = object.name;
      const std::uint32_t number = object.objectNumber;
      object.LoadFromXMLString(record);
      object.name = name;
      object.objectNumber = number;
      recordChanged = true;
    }
  }
  const bool contentChanged = content != object.contents;
  if (contentChanged) object.SetContents(content);
  if (object.objectNumber == 0) {
    list.AddAnnotation(object, 0, 0);
  } else if (recordChanged || contentChanged) {
    CVeltoAnnotManager::UpdatePDFEntry(object, list, recordChanged, contentChanged);
  }
  ++count;
  talk.objectNumber = static_cast<int>(object.objectNumber);
}

}  // namespace

int BookAnnotations::ImportAnnotationsXML(const QString* path) {
  PDFDoc* document = context_.PdfDoc();
  CVeltoAnnotManager* manager = context_.AnnotManager();
  CTalkClient* client = manager ? manager->GetTalkClient() : nullptr;
  CPDFAnnotList* list = context_.AnnotList();
  if (document == nullptr || !document->isOk() || manager == nullptr || client == nullptr || list == nullptr) return 0;
  if (path != nullptr && client->LoadFromXMLFile(*path) < 0) {
    if (BookPrompts* prompts = context_.Prompts())
      prompts->showMessage(BookString(book_string::kCannotReadNotesFile).arg(*path));
    return 0;
  }
  int count = 0;
  for (int k = 0; k < client->GetTalkCount(); ++k) {
    CTalk* talk = client->GetTalk(k);
    if (talk == nullptr) continue;
    CVeltoAnnotation* object = manager->FindByName(talk);
    // Each note is one action over its object's page: its entry, its record and its replies.
    const int page = object ? object->page : 0;
    std::optional<AnnotEditScope> scope;
    if (page > 0) scope.emplace(context_, page);
    if (object == nullptr) {
      object = createFromTalk(*talk, *manager, *list, count);
    } else if (talk->objectNumber == 0) {
      updateFromTalk(*talk, *object, *list, count);
    }
    if (object != nullptr && !talk->GetReplies().empty()) {
      if (!scope || scope->page() != object->page) scope.emplace(context_, object->page);
      if (*scope) {
        count += manager->WriteTalkReplies(*list, *object, static_cast<int>(object->objectNumber), *talk);
      }
    }
  }
  if (count > 0) MarkChanged();
  return count;
}
