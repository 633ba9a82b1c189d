/*
 * Carries out the lookups and edits of annotations by passing them on to the manager, the entry
 * list and the notes client that the context holds. Lookups go straight to the manager. Changes
 * open an AnnotEditScope for the object's page first, work on the entry inside it, then mark and
 * notify through that same scope. An object and its document entry are tied together by the object
 * number, where 0 means that there is no entry.
 */
#include "book/annots/edit/book_annotations.h"

#include <QPoint>
#include <utility>

#include "book/annots/list/annot_edit_scope.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/context/book_context.h"
#include "book/core/jobs/book_jobs.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"

// The leading colons pick the free function; without them the name would find this one-argument
// member and not compile.
int BookAnnotations::LoadPageAnnotations(int page) { return ::LoadPageAnnotations(context_, page); }

bool BookAnnotations::HasReadPageAnnotations(int page) const {
  const CVeltoAnnotManager* manager = context_.AnnotManager();
  return manager && manager->HasReadPage(page);
}

void BookAnnotations::QueuePageAnnotationReading(int first, int last) {
  context_.Jobs().QueuePageAnnotationReading(first, last);
}

int BookAnnotations::HitTestAnnotation(int x, int y) {
  return context_.AnnotManager()->HitTestAt(context_, QPoint(x, y));
}

CVeltoAnnotation* BookAnnotations::AnnotationAt(int x, int y) {
  return context_.AnnotManager()->GetAt(HitTestAnnotation(x, y));
}

bool BookAnnotations::ContainsAnnotation(const CVeltoAnnotation* annotation) const {
  return context_.AnnotManager()->IndexOf(annotation) != -1;
}

int BookAnnotations::HitTestAnnotationPopup(int x, int y) {
  return context_.AnnotManager()->HitTestPopupAt(context_, QPoint(x, y));
}

CVeltoAnnotation* BookAnnotations::AnnotationPopupAt(int x, int y) {
  return context_.AnnotManager()->GetAt(HitTestAnnotationPopup(x, y));
}

int BookAnnotations::Add(std::unique_ptr<CVeltoAnnotation> object, int imageId, int formObjNum, bool defaultStyle) {
  CVeltoAnnotManager* manager = context_.IsOpen() ? context_.AnnotManager() : nullptr;
  CPDFAnnotList* list = context_.AnnotList();
  if (manager == nullptr || list == nullptr || object == nullptr) return -1;
  // The note shares the object's name; a nameless object takes the note's fresh id as its name.
  CTalkClient* talks = manager->GetTalkClient();
  CTalk* talk = talks ? talks->AddTalk(nullptr, nullptr, object->name) : nullptr;
  // Name and style are settled before the object is handed to AddAnnotation, so that the entry is
  // made from the finished object.
  if (talk) object->SetName(talk->talkId);
  if (defaultStyle) manager->ApplyDefault(*object);
  AnnotEditScope scope(context_, object->page);
  // A page that cannot be selected takes no entry, and the note made for it goes again.
  if (!scope.selected() || list->AddAnnotation(*object, imageId, formObjNum) == 0) {
    if (talk) talks->DropTalk(talk);
    return -1;
  }
  // A number other than 0 keeps ImportAnnotationsXML from treating the note as one still without
  // an entry. It must be copied before the move below, which leaves object null.
  if (talk) talk->objectNumber = static_cast<int>(object->objectNumber);
  const int index = manager->Add(std::move(object));
  MarkChanged(&scope);
  scope.notify(BookNotification::kAnnotsChanged,
               NotifyArg::packed(notify_reason::kAdded, index >= 0 ? index : NotifyArg::kAllItems));
  return index;
}

void BookAnnotations::MarkChanged(AnnotEditScope* scope) {
  // The manager is marked at once in both cases; only the book's mark depends on the scope.
  if (CVeltoAnnotManager* manager = context_.AnnotManager()) manager->MarkUnsavedChanges();
  if (scope != nullptr) {
    scope->markModified();
  } else {
    context_.SetModified(true);
  }
}

bool BookAnnotations::Edit(const CVeltoAnnotation& object,
                           const std::function<void(CPDFAnnotList& list, int index)>& change) {
  return editEntry(object, change, nullptr);
}

bool BookAnnotations::Change(const CVeltoAnnotation& object, std::uint32_t reason,
                             const std::function<void(CPDFAnnotList& list, int index)>& change) {
  return editEntry(object, change, &reason);
}

// The reason is a pointer so that null can stand for a silent edit while every number, 0 included,
// stays usable as a reason.
bool BookAnnotations::editEntry(const CVeltoAnnotation& object,
                                const std::function<void(CPDFAnnotList& list, int index)>& change,
                                const std::uint32_t* reason) {
  if (object.objectNumber == 0) return false;
  AnnotEditScope scope(context_, object.page);
  const int i = scope.indexOf(static_cast<int>(object.objectNumber));
  if (i < 0) return false;
  change(*scope.list(), i);
  // Edit ends here: the entry is changed, but nothing is marked or posted, which is left to its
  // caller.
  if (reason == nullptr) return true;
  CVeltoAnnotManager* manager = context_.AnnotManager();
  MarkChanged(&scope);
  // Two indexes are in play: i is the entry's position in the scope's list, while the notification
  // carries the object's position in the manager.
  scope.notify(BookNotification::kAnnotsChanged, NotifyArg::packed(*reason, manager ? manager->IndexOf(&object) : -1));
  return true;
}
