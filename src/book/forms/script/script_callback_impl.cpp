/*
 * Carries out what document scripts ask of the program: alerts, timers, page turns and reads or
 * writes of form fields. Requests come in with a document id and usually a field name; bookOf and
 * fieldOf turn these into a book, its field table and an index, and a failed lookup ends the
 * request with a neutral answer. Field writes then go through one edit of the book's forms and are
 * followed by a notification to its view. Timers take a longer path: a tick in fireTimer only
 * queues runTimer, which evaluates the expression once no other script is running.
 */
#include "book/forms/script/script_callback_impl.h"

#include <QTimer>
#include <cstdio>
#include <mutex>

#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_view.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/edit/book_forms.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/script/script_alert.h"
#include "book/forms/script/script_host.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/core/base/error.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/xref/xref.h"
#include "engine/core/xref/xref_entry.h"

namespace {

// Field flags (ISO 32000-1, table 221).
// No script timer fires more often than this: at 0 ms an interval would run its expression on every pass of the
// event loop. A one-shot timeout of 0 ms still fires once, this much later.
constexpr int kShortestTimerInterval = 10;
// Masks within the integer of field flags, not bit positions: setFlag combines them directly with
// the flags it has read.
constexpr int kReadOnlyFlag = 0x1;
constexpr int kRequiredFlag = 0x2;

// The length is passed along, so text with an embedded NUL is converted whole instead of ending at
// it.
QString ToQString(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
std::string ToUtf8(const QString& text) { return text.toStdString(); }

// Keeps "no text" apart from "empty text": a missing string stays nullopt, and callers such as
// getValue decide whether that becomes an empty string.
std::optional<std::string> TextOf(std::optional<GString> text) {
  if (!text) return std::nullopt;
  return ToUtf8(TakePDFTextString(std::move(text)));
}

// The appearance-characteristics key of a button face: 1 down, 2 rollover, any other the normal icon.
std::string_view IconKeyOf(int face) { return face == 1 ? "IX" : face == 2 ? "RI" : "I"; }

// Timer ids never repeat within the process.
std::uint32_t NextTimerNumber() {
  // A plain counter without a lock, which is enough as long as timers are set on the GUI thread
  // alone. The first number given out is 1.
  static std::uint32_t counter = 0;
  return ++counter;
}

}  // namespace

// A script timer: its document, its expression and the timer that runs it, which goes with the record.
struct PDFJSCallbackImpl::ScriptTimer {
  std::string document;
  std::string expression;
  bool repeat = false;
  // A run waits for the script in progress to end; the ticks that fall due meanwhile are missed, not stacked up.
  bool waiting = false;
  std::unique_ptr<QTimer> timer;
};

PDFJSCallbackImpl::PDFJSCallbackImpl() = default;
PDFJSCallbackImpl::~PDFJSCallbackImpl() = default;

// Registering an id that is already present replaces its book. The pointer is kept as it is, so
// the entry has to go before the book does.
void PDFJSCallbackImpl::addDocument(const std::string& id, CPDFBook* book) { documents_[id] = book; }

// Leaves the document's timers alone; killDocumentTimers ends those. An unknown id is ignored.
void PDFJSCallbackImpl::removeDocument(const std::string& id) { documents_.erase(id); }

// An unknown id gives nullptr instead of adding an entry, which operator[] would do.
CPDFBook* PDFJSCallbackImpl::bookOf(const std::string& doc) const {
  const auto it = documents_.find(doc);
  return it == documents_.end() ? nullptr : it->second;
}

// Starting point of the requests that name a field. The lookup is repeated for each request and
// its result is not kept, so an index never outlives the request that found it.
std::optional<PDFJSCallbackImpl::FieldAt> PDFJSCallbackImpl::fieldOf(const std::string& doc,
                                                                     const std::string& name) const {
  CPDFBook* book = bookOf(doc);
  CPDFFormFields* fields = book ? book->GetFormFields() : nullptr;
  // A book may have a field table without a field tree; both must be there before a name is looked
  // up.
  if (!fields || !fields->GetTree()) return std::nullopt;
  const int index = fields->FindByName(ToQString(name));
  if (index < 0) return std::nullopt;
  return FieldAt{book, fields, index};
}

// Posts the change to the book's view, if it has one. The item is the field's index plus one, or 0
// when no single field is named: index 0 is sent as 1 and so stays distinct from 0.
void PDFJSCallbackImpl::notifyFieldChange(const std::string& doc, long long item) {
  if (CPDFBook* book = bookOf(doc); book && book->GetView())
    book->GetView()->PostNotify(BookNotification::kFieldsChanged, NotifyArg(item));
}

// The write gets the field table that EditField hands over, not f.fields, and should work on that
// one. The index found earlier is passed on unchanged.
int PDFJSCallbackImpl::edit(const FieldAt& f, const std::function<int(CPDFFormFields& fields, int field)>& write) {
  return f.book->Forms().EditField(f.index, [&](CPDFFormFields& fields) { return write(fields, f.index); });
}

//----- Messages and errors

void PDFJSCallbackImpl::debugLog(const std::string& text) { (void)text; }

// Two kinds of message share this entry. For kWindowMessage the title holds the document id, and
// the text goes to that book's window, whose answer is returned; other types are put to the user
// through the prompt.
int PDFJSCallbackImpl::alert(const std::string& message, int icon, int type, const std::string& title, bool offerStop) {
  if (type == kWindowMessage) {
    CPDFBook* book = bookOf(title);
    // 0 is the answer when there is no window to receive the message.
    if (!book || !book->GetView() || !book->GetView()->GetWindow()) return 0;
    return static_cast<int>(
        book->GetView()->SendNotify(BookNotification::kScriptMessage, NotifyArg::object(ToQString(message))));
  }
  // Without a prompt nobody can be asked, so the script gets the OK answer and goes on.
  if (!prompt_) return ScriptAlertPrompt::kOk;
  return prompt_->askScript(ToQString(message), ScriptAlertPrompt::IconOf(icon), ScriptAlertPrompt::ButtonsOf(type),
                            offerStop);
}

// Keeps the details of the latest report, replacing those before it, and writes it to the log. A
// warning and an error are logged under the same category; the difference is kept only in
// lastErrorWarning_.
void PDFJSCallbackImpl::reportError(bool isWarning, int number, int line, const std::string& message) {
  lastErrorWarning_ = isWarning;
  lastErrorNumber_ = number;
  lastErrorLine_ = line;
  lastErrorMessage_ = ToQString(message);
  error(errSyntaxWarning, line, "Javascript Error({0:d}):{1:s}", number, message);
}

// Puts back the values the members have in a new object, among them the warning flag, which starts
// as true.
void PDFJSCallbackImpl::resetError() {
  lastErrorWarning_ = true;
  lastErrorNumber_ = 0;
  lastErrorLine_ = 0;
  lastErrorMessage_.clear();
}

//----- Timers

std::optional<std::string> PDFJSCallbackImpl::setTimer(const std::string& doc, const std::string& expression,
                                                       int milliseconds, bool repeat) {
  CPDFBook* book = bookOf(doc);
  // A timer needs a book with a view and a window; otherwise the script gets no id and nothing is
  // started.
  if (!book || !book->GetView() || !book->GetView()->GetWindow()) return std::nullopt;
  char id[16];
  // Eight hexadecimal digits and the terminator take 9 of the 16 bytes. The first timer is
  // "00000001", the 26th "0000001A".
  std::snprintf(id, sizeof id, "%08X", NextTimerNumber());
  auto record = std::make_unique<ScriptTimer>();
  record->document = doc;
  record->expression = expression;
  record->repeat = repeat;
  record->timer = std::make_unique<QTimer>();
  record->timer->setSingleShot(!repeat);
  const std::string timerId = id;
  // The slot captures the id, not the record, so each tick looks the record up again and does
  // nothing if it is gone. With the timer as context, the connection ends along with it.
  QObject::connect(record->timer.get(), &QTimer::timeout, record->timer.get(), [this, timerId] { fireTimer(timerId); });
  // 0 or a negative time becomes 10 ms, while 250 stays 250.
  record->timer->start(std::max(kShortestTimerInterval, milliseconds));
  // Storing the record after the start is early enough: the timeout is delivered by the event
  // loop, which does not run before this method returns.
  timers_[timerId] = std::move(record);
  return timerId;
}

// Common end of every timer, reached from killTimer, the two bulk methods and runTimer. The id has
// to be a string of the caller's own: a reference to the map's key would dangle after the erase.
void PDFJSCallbackImpl::removeTimer(const std::string& timerId) {
  const auto it = timers_.find(timerId);
  if (it == timers_.end()) return;
  // The timer may be the one whose signal is being delivered: it goes once that delivery has ended.
  QTimer* timer = it->second->timer.release();
  // The deletion is deferred, so the timer has to be stopped now to prevent further ticks until
  // then.
  timer->stop();
  timer->deleteLater();
  // The record no longer owns the timer after the release above, so erasing it does not delete the
  // timer a second time.
  timers_.erase(it);
}

// A document can end only its own timers: an id that belongs to another document is ignored, as is
// an unknown one.
void PDFJSCallbackImpl::killTimer(const std::string& doc, const std::string& timerId) {
  const auto it = timers_.find(timerId);
  if (it != timers_.end() && it->second->document == doc) removeTimer(timerId);
}

void PDFJSCallbackImpl::killDocumentTimers(const std::string& id) {
  // The ids are collected first because removeTimer erases from timers_, which would invalidate
  // the iterator of a loop over the map.
  std::vector<std::string> ending;
  for (const auto& [timerId, record] : timers_)
    if (record->document == id) ending.push_back(timerId);
  for (const std::string& timerId : ending) removeTimer(timerId);
}

void PDFJSCallbackImpl::killAllTimers() {
  std::vector<std::string> ending;
  for (const auto& [timerId, record] : timers_) ending.push_back(timerId);
  for (const std::string& timerId : ending) removeTimer(timerId);
}

// Runs on each tick but evaluates nothing itself; it hands the work to the host, which calls
// runTimer when it is idle.
void PDFJSCallbackImpl::fireTimer(const std::string& timerId) {
  JSHost* host = JSHost::existing();
  const auto it = timers_.find(timerId);
  if (!host || it == timers_.end()) return;
  // A script in progress (one waiting in an alert, say) keeps its document current: the expression runs after it,
  // once however many ticks fell due meanwhile.
  ScriptTimer& record = *it->second;
  // With a 100 ms interval and a script that holds things up for a second, about ten ticks may
  // fall due, but the first one queues the run and the others return here.
  if (record.waiting) return;
  record.waiting = true;
  // Again the id is captured, not the record: the timer may be killed between this tick and the
  // run, and runTimer then finds nothing and returns.
  host->runWhenIdle(record.timer.get(), [this, timerId] { runTimer(timerId); });
}

void PDFJSCallbackImpl::runTimer(const std::string& timerId) {
  JSHost* host = JSHost::existing();
  const auto it = timers_.find(timerId);
  if (!host || it == timers_.end()) return;
  // Cleared before the evaluation, so that a tick arriving while the expression runs can queue the
  // next run.
  it->second->waiting = false;
  // Copies, because the expression may kill its own timer, which destroys the record while the
  // script is still being evaluated.
  const std::string document = it->second->document;
  const std::string expression = it->second->expression;
  if (host->selectDocument(document)) {
    host->evaluateInCurrent(expression);
    // The next tick counts from the end of this run, not from when it fell due: an expression that keeps the
    // program busy for most of its interval still leaves the keys and the window's close their turn between runs.
    if (const auto after = timers_.find(timerId); after != timers_.end() && after->second->repeat)
      after->second->timer->start();
  } else {
    // Its document is gone from the script side: the expression has nothing to work on.
    removeTimer(timerId);
  }
  // selectDocument leaves the script lock held whether or not it finds the document, so both
  // branches end with this unlock. An early return added above it would keep later scripts locked
  // out.
  host->scriptLock().unlock();
}

//----- Pages

int PDFJSCallbackImpl::getNumPages(const std::string& doc) {
  CPDFBook* book = bookOf(doc);
  return book ? book->GetPageCount() : 0;
}

// The page number is passed on as the navigation counts it. An unknown document gives 0.
int PDFJSCallbackImpl::getPageNum(const std::string& doc) {
  CPDFBook* book = bookOf(doc);
  return book ? book->Navigation().CurrentPage() : 0;
}

// The answer is 0 in either case, so it does not tell whether a page was turned.
int PDFJSCallbackImpl::setPageNum(const std::string& doc, int page) {
  if (CPDFBook* book = bookOf(doc)) book->Navigation().TurnToPage(page);
  return 0;
}

//----- Fields

int PDFJSCallbackImpl::getNumFields(const std::string& doc) {
  CPDFBook* book = bookOf(doc);
  CPDFFormFields* fields = book ? book->GetFormFields() : nullptr;
  return fields && fields->GetTree() ? fields->GetCount() : 0;
}

std::optional<std::string> PDFJSCallbackImpl::getFieldName(const std::string& doc, int index) {
  CPDFBook* book = bookOf(doc);
  CPDFFormFields* fields = book ? book->GetFormFields() : nullptr;
  // Valid indexes run from 0 to GetCount() - 1; others give nullopt, as does a book without a
  // field tree.
  if (!fields || !fields->GetTree() || index < 0 || index >= fields->GetCount()) return std::nullopt;
  return ToUtf8(PDFTextToCString(fields->GetFieldName(index)));
}

std::optional<std::string> PDFJSCallbackImpl::getValue(const std::string& doc, const std::string& name) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  if (!f) return std::nullopt;
  // A field that exists but has no value answers with an empty string; nullopt is left to mean
  // that the field was not found.
  return TextOf(f->fields->GetValue(f->index)).value_or(std::string());
}

void PDFJSCallbackImpl::setValue(const std::string& doc, const std::string& name,
                                 const std::optional<std::string>& value) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  if (!f) return;
  // A missing value is not the same as an empty one: it reaches SetValue as a null pointer, an
  // empty string as a pointer to empty text.
  const std::optional<QString> text = value ? std::optional(ToQString(*value)) : std::nullopt;
  const int set =
      edit(*f, [&](CPDFFormFields& fields, int field) { return fields.SetValue(field, text ? &*text : nullptr); });
  // Only an answer of 1 is announced. A new value names its field, so index 4 is sent as 5; a
  // removed value is sent as 0.
  if (set == 1) notifyFieldChange(doc, text ? f->index + 1 : 0);
}

// A field that is not found counts as not required; getReadonly and getHidden answer false in the
// same way.
bool PDFJSCallbackImpl::getRequired(const std::string& doc, const std::string& name) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  return f && (f->fields->GetFieldFlags(f->index) & kRequiredFlag);
}

bool PDFJSCallbackImpl::getReadonly(const std::string& doc, const std::string& name) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  return f && (f->fields->GetFieldFlags(f->index) & kReadOnlyFlag);
}

void PDFJSCallbackImpl::setFlag(const std::string& doc, const std::string& name, int bit, bool on) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  if (!f) return;
  const int flags = f->fields->GetFieldFlags(f->index);
  // If the flag already has the wanted state there is neither an edit nor a notification.
  if (((flags & bit) != 0) == on) return;
  edit(*f, [&](CPDFFormFields& fields, int field) {
    // Changes the one bit and keeps the others: flags 0x2 with bit 0x1 switched on become 0x3, and
    // switched off again 0x2.
    return fields.SetFieldFlags(field, on ? flags | bit : flags & ~bit) ? 1 : 0;
  });
  notifyFieldChange(doc, 0);
}

void PDFJSCallbackImpl::setRequired(const std::string& doc, const std::string& name, bool on) {
  setFlag(doc, name, kRequiredFlag, on);
}

void PDFJSCallbackImpl::setReadonly(const std::string& doc, const std::string& name, bool on) {
  setFlag(doc, name, kReadOnlyFlag, on);
}

bool PDFJSCallbackImpl::getHidden(const std::string& doc, const std::string& name) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  return f && f->fields->IsHidden(f->index);
}

void PDFJSCallbackImpl::setHidden(const std::string& doc, const std::string& name, bool on) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  if (!f) return;
  // Unlike setFlag, this does not compare with the present state first: the edit and the
  // notification take place even if nothing changes.
  edit(*f, [&](CPDFFormFields& fields, int field) { return fields.SetHidden(field, on); });
  notifyFieldChange(doc, 0);
}

void PDFJSCallbackImpl::setFocus(const std::string& doc, const std::string& name) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  // The index is sent as it is here, without the plus one that kFieldsChanged uses.
  if (f && f->book->GetView()) f->book->GetView()->PostNotify(BookNotification::kFocusField, NotifyArg(f->index));
}

bool PDFJSCallbackImpl::isBoxChecked(const std::string& doc, const std::string& name, int widget) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  return f && f->fields->IsBoxChecked(f->index, widget);
}

// The widget picks one box among those of the field; it is handed on without a range check here.
void PDFJSCallbackImpl::checkThisBox(const std::string& doc, const std::string& name, int widget, bool on) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  if (!f) return;
  edit(*f, [&](CPDFFormFields& fields, int field) { return fields.CheckBox(field, widget, on); });
  notifyFieldChange(doc, 0);
}

//----- Choice lists

void PDFJSCallbackImpl::setItems(const std::string& doc, const std::string& name, const std::vector<std::string>& texts,
                                 const std::vector<std::string>* exportValues) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  if (!f) return;
  std::vector<QString> displays;
  for (const std::string& text : texts) displays.push_back(ToQString(text));
  std::vector<std::optional<QString>> exports;
  // The export values are converted separately from the texts, and their number is not compared
  // with that of the texts.
  if (exportValues)
    for (const std::string& value : *exportValues) exports.emplace_back(ToQString(value));
  // Replacing the options and clearing the value share one edit, so the field does not keep a
  // value picked from the old list.
  edit(*f, [&](CPDFFormFields& fields, int field) {
    fields.SetOptions(field, displays, exportValues ? &exports : nullptr);
    return fields.SetValue(field, nullptr);
  });
  notifyFieldChange(doc, 0);
}

std::optional<std::string> PDFJSCallbackImpl::getItemAt(const std::string& doc, const std::string& name, int index,
                                                        bool exportValue) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  if (!f) return std::nullopt;
  // Unlike getValue, this passes a missing text on as nullopt, so a script host can tell a missing
  // option from an empty one.
  return TextOf(exportValue ? f->fields->GetOptionExportValue(f->index, index)
                            : f->fields->GetOptionText(f->index, index));
}

void PDFJSCallbackImpl::removeItems(const std::string& doc, const std::string& name) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  if (!f) return;
  // Works as setItems does with an empty list: the value goes together with the options.
  edit(*f, [](CPDFFormFields& fields, int field) {
    fields.SetOptions(field, {}, nullptr);
    return fields.SetValue(field, nullptr);
  });
  notifyFieldChange(doc, 0);
}

void PDFJSCallbackImpl::deleteItemAt(const std::string& doc, const std::string& name, int index) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  if (!f) return;
  // Without a position the chosen option goes, and the choice with it.
  const bool chosen = index < 0;
  if (chosen) {
    // With option 1 selected, an index of -1 becomes 1 here. If nothing is selected, there is
    // nothing to delete and no edit begins.
    index = f->fields->GetSelectedIndex(f->index);
    if (index < 0) return;
  }
  edit(*f, [&](CPDFFormFields& fields, int field) {
    // The selection is emptied before the option is deleted; afterwards the same index would
    // belong to the option that moved up. The list keeps its scroll position.
    if (chosen) fields.SetSelectedIndices(field, {}, fields.GetTopIndex(field));
    return fields.DeleteOption(field, index);
  });
  notifyFieldChange(doc, 0);
}

void PDFJSCallbackImpl::insertItemAt(const std::string& doc, const std::string& name, const std::string& text,
                                     const std::string& exportValue, int index) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  if (!f) return;
  const QString exported = ToQString(exportValue);
  edit(*f, [&](CPDFFormFields& fields, int field) {
    // An empty export value means the option has none of its own and is passed as null.
    fields.InsertOption(field, ToQString(text), exportValue.empty() ? nullptr : &exported, index);
    // The new option becomes the selected one, by the same index it was inserted at.
    return fields.SetSelectedIndex(field, index);
  });
  notifyFieldChange(doc, 0);
}

std::vector<int> PDFJSCallbackImpl::getCurrentValueIndices(const std::string& doc, const std::string& name) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  if (!f) return {};
  // The first call, with no room for results, only asks for the number; the second fills a vector
  // of that size.
  const int count = f->fields->GetSelectedIndices(f->index, {});
  if (count <= 0) return {};
  std::vector<int> indices(static_cast<std::size_t>(count));
  const int stored = f->fields->GetSelectedIndices(f->index, indices);
  // Cuts the vector to what was really stored: room for 3 with 2 stored leaves 2 entries, and a
  // negative answer leaves none.
  indices.resize(static_cast<std::size_t>(std::clamp(stored, 0, count)));
  return indices;
}

void PDFJSCallbackImpl::setCurrentValueIndices(const std::string& doc, const std::string& name,
                                               const std::vector<int>& indices) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  if (!f) return;
  edit(*f, [&](CPDFFormFields& fields, int field) {
    // Exactly one index goes through the single-choice call. No index or several go through the
    // list call, which keeps the scroll position; an empty list thus clears the selection.
    if (indices.size() == 1) return fields.SetSelectedIndex(field, indices[0]);
    return fields.SetSelectedIndices(field, indices, fields.GetTopIndex(field));
  });
  notifyFieldChange(doc, 0);
}

//----- Icons and colours

int PDFJSCallbackImpl::buttonGetIcon(const std::string& doc, const std::string& name, int face) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  // 0 stands for no icon, since object number 0 is never an object in use in a PDF file.
  return f ? f->fields->GetButtonIconRef(f->index, IconKeyOf(face)) : 0;
}

namespace {

// Only a form XObject of the document itself can be a button's icon (ISO 32000-1, 12.5.6.19 and 8.10).
bool IsFormXObject(PDFDoc* doc, int objectNumber) {
  if (!doc) return false;
  XRef* xref = doc->getXRef();
  // Held until the function returns, so the range check, the entry and the fetch see the same
  // state of the table.
  std::lock_guard lock(*xref);
  // Object 0 heads the list of free objects, and the upper bound is exclusive: with 10 objects, 1
  // to 9 pass.
  if (objectNumber <= 0 || objectNumber >= xref->getNumObjects()) return false;
  const XRefEntry* entry = xref->getEntry(objectNumber);
  if (!entry) return false;
  // Objects inside an object stream have generation 0 by definition, so the entry's own number is
  // used only for uncompressed ones.
  const int gen = entry->type == XRefEntryType::Uncompressed ? entry->gen : 0;
  const Object object = xref->fetch(objectNumber, gen);
  if (!object.isStream()) return false;
  const Object subtype = object.streamGetDict()->lookup("Subtype");
  return subtype.isName("Form");
}

}  // namespace

void PDFJSCallbackImpl::buttonSetIcon(const std::string& doc, const std::string& name, int objectNumber, int face) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  // The object number comes from the script, so it is checked before the edit starts; a number
  // that is not a form XObject changes nothing.
  if (!f || !IsFormXObject(f->fields->GetDocument(), objectNumber)) return;
  edit(*f, [&](CPDFFormFields& fields, int field) {
    // A field can have several widgets, and they all get the same icon for this face.
    for (int w = 0; w < fields.GetWidgetCount(field); ++w)
      fields.SetButtonIconRef(field, w, objectNumber, IconKeyOf(face));
    return 1;
  });
  notifyFieldChange(doc, 0);
}

void PDFJSCallbackImpl::setColor(const std::string& doc, const std::string& name, Rgb color, ColorKind kind) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  if (!f || !f->book->GetAnnotList()) return;
  // EditWidgets calls this with an entry of the annotation list, which is a different number from
  // the field's index.
  f->book->Forms().EditWidgets(f->index, [&](CPDFAnnotList& annots, int entry) {
    if (kind == ColorKind::kFill)
      annots.SetInteriorColor(entry, color.r, color.g, color.b);
    else if (kind == ColorKind::kText)
      annots.SetTextColor(entry, color.r, color.g, color.b);
    else
      annots.SetColor(entry, color.r, color.g, color.b);
  });
  notifyFieldChange(doc, 0);
}

// Reads the colour of the field's first widget alone, whereas setColor goes through EditWidgets. A
// field without widgets has no colour to report.
std::optional<PDFJSCallbackSpec::Rgb> PDFJSCallbackImpl::getColor(const std::string& doc, const std::string& name,
                                                                  ColorKind kind) {
  const std::optional<FieldAt> f = fieldOf(doc, name);
  CPDFAnnotList* annots = f ? f->book->GetAnnotList() : nullptr;
  if (!annots || f->fields->GetWidgetCount(f->index) == 0) return std::nullopt;
  Rgb rgb;
  int found = 0;
  {
    // The entry is looked up on the widget's page, which has to stay selected until the colour is
    // read; the enclosing block ends the selection right after that.
    const ScopedPageSelection selection(annots, f->fields->GetWidgetPage(f->index, 0));
    if (!selection) return std::nullopt;
    const int entry = annots->FindByObjNum(f->fields->GetWidgetObjNum(f->index, 0));
    if (kind == ColorKind::kFill)
      found = annots->GetInteriorColor(entry, rgb.r, rgb.g, rgb.b);
    else if (kind == ColorKind::kText)
      found = annots->GetTextColor(entry, rgb.r, rgb.g, rgb.b);
    else
      found = annots->GetColor(entry, rgb.r, rgb.g, rgb.b);
  }
  // Tells "no colour set" apart from black, which would be a valid result.
  if (!found) return std::nullopt;
  return rgb;
}
