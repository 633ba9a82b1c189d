#pragma once

#include <memory>

#include "engine/core/object/object.h"

// What an action does; the numbers are stored by callers and there is no 8.
enum class LinkActionKind : int {
  GoTo = 0,
  GoToR = 1,
  Launch = 2,
  URI = 3,
  Named = 4,
  Movie = 5,
  Rendition = 6,
  Sound = 7,
  Article = 9,
  SlideImages = 10,
  MediaExecute = 11,
  JavaScript = 12,
  Hide = 13,
  SubmitForm = 14,
  ResetForm = 15,
  FileAttachment = 16,
  SetOCGState = 17,
  Unknown = 100,
};

// The annotation reference of an action that names none.
inline constexpr Ref kNoAnnotation{0, 0};

// An action of a link, an annotation, an outline item or the document (ISO 32000-1, 12.6), parsed: one subclass per
// kind keeps the data, and the book's executor decides what it does. Immutable after parsing, except for the
// execution data that media actions carry.
class LinkAction {
 public:
  LinkAction() = default;
  LinkAction(const LinkAction&) = delete;
  LinkAction& operator=(const LinkAction&) = delete;
  virtual ~LinkAction() = default;

  // Whether the action carries what it needs to run.
  virtual bool isOk() const = 0;
  virtual LinkActionKind getKind() const = 0;

  // The number of the action dictionary's object when it was reached through a reference, -1 for a direct one, 0
  // for an action that was not parsed from a dictionary.
  int getObjectNumber() const { return objectNumber_; }
  // The "Next" entry as stored (a reference, dictionary or array), or none; the executor follows it.
  const Object& getNext() const { return next_; }

  // The action of a dictionary, or null after a report. action is the resolved value, actionRef the entry as stored
  // (may be none); annotRef is the annotation that plays media; page is given to a rendition's subtitles.
  static std::unique_ptr<LinkAction> parseAction(const Object& action, const Object& actionRef,
                                                 Ref annotRef = kNoAnnotation, int page = 0);

 private:
  int objectNumber_ = 0;
  Object next_;
};
