#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "book/annots/list/document_lock.h"
#include "book/core/notify/book_notification.h"
#include "engine/core/object/object.h"

class Annot;
class BookContext;
class CPDFAnnotList;
class Dict;
class XEditObj;

// One user action's changes to the annotations of one page. From its start to its end it holds the list lock and
// then the document lock (the order annot_list.h states) with the page selected, and names entries by object
// number, so that an entry removed by the action never shifts what a later edit of it reaches. Everything the
// action writes gathers into one editable dictionary per entry, which is dated once, at its first edit; at the end
// the appearances asked for are built once, each entry's repaint is one change record, the book is marked modified
// once, and the notifications asked for are sent once each, after both locks are let go.
//
// Threads: the thread that made it, which keeps it on its stack; an action never spans threads.
class AnnotEditScope {
 public:
  // Selects the page of the book's open document; an action over a page that cannot be selected changes nothing.
  AnnotEditScope(BookContext& book, int page);
  // The same over a list alone, for the list's own steps: no book is marked or told at its end. Inside a scope of
  // the book over the same page it joins that action, whose end does the work.
  AnnotEditScope(CPDFAnnotList* list, int page);
  ~AnnotEditScope();
  AnnotEditScope(const AnnotEditScope&) = delete;
  AnnotEditScope& operator=(const AnnotEditScope&) = delete;

  bool selected() const { return selected_; }
  explicit operator bool() const { return selected_; }
  int page() const { return page_; }
  // The book's list, with the page selected; null without one.
  CPDFAnnotList* list() const { return list_; }
  // The number of the page's entries now.
  int count() const;

  // The entry with that object number on the page, or null.
  Annot* entry(int objectNumber) const;
  // Its position in the list now, for the list's calls by index, with what dict() gathered for it stored first;
  // -1 when the page has no such entry.
  int indexOf(int objectNumber);
  // The entry's one editable dictionary for this action: a copy made at the first call, which later calls answer
  // and the action changes in place, stored into the writer's object of the entry once, at the end (render workers
  // read that object without the document lock, so it never holds a dictionary being changed). Null without an
  // entry, a writer or a dictionary.
  Dict* dict(int objectNumber);
  // The writer's object of the entry, with what dict() gathered stored into it first, for the list's own edits;
  // null without one.
  XEditObj* editable(int objectNumber);
  // The entry's appearance is built again at the end, from its dictionary as the action left it; a non-zero flag
  // goes to the markup builder.
  void rebuildAppearance(int objectNumber, int flag = 0);
  // Builds now, once, the appearances asked for so far, for a step that reads what a build makes (the rectangle
  // that a wider border needs); what the action asks for afterwards is built at its end.
  void buildAppearances();
  // The action changed the document: the book is marked modified at the end.
  void markModified() { modified_ = true; }
  // The code is sent to the book's window at the end, once, with the argument of its last ask; posted unless send.
  void notify(BookNotification code, NotifyArg arg = {}, bool send = false);

 private:
  struct Private {
    int objectNumber;
    XEditObj* object;
    Object dict;
  };
  struct Notice {
    BookNotification code;
    NotifyArg arg;
    bool send;
  };

  BookContext* book_;
  CPDFAnnotList* list_;
  int page_;
  bool selected_ = false;
  bool modified_ = false;
  std::optional<DocumentLock> docLock_;
  std::vector<Private> privates_;
  std::vector<Notice> notices_;

  // Stores the gathered dictionary of that entry, if any, into its writer object and forgets it.
  void store(int objectNumber);
  void storeAll();
};
