#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "book/annots/list/annot_change.h"
#include "book/annots/list/made_objects.h"
#include "engine/core/base/ghash.h"
#include "engine/core/base/gstring.h"
#include "engine/core/geometry/rect.h"
#include "engine/core/object/object.h"

class Annot;
class AnnotNameIndex;
class CVeltoAnnotation;
class Annots;
class Dict;
class DocumentLock;
class FDFAnnotList;
struct FDFAnnot;
class LinkAction;
class PDFDoc;
class XDocEdit;
class XEditObj;
class XRef;
class XVeltoFDFWriter;
class XVeltoWriter;

// The book's access to the annotation dictionaries of the document's pages. It works on one selected page at a
// time: its entries are the engine's annotation records of that page, addressed by their index, which goes stale
// when an entry of the page is added or removed. Every change goes through the document writer's editable objects;
// appearances are rebuilt by the engine's generators and stored back as the entry's normal appearance, and change
// records tell the book which areas to repaint.
//
// Threads: the list lock (re-entrant) is held from BeginPage to EndPage and serialises page selection between the
// GUI thread and the annotation-loading worker; the page list, the selection and the flag words are used only
// under it. Every fetch and write takes the document lock inside it, never the other way round. The change records
// have a small lock of their own, as other parts add records while holding only the document lock.
// What CPDFAnnotList::BeginPage did: whether it selected the page (and holds the list lock), and how many entries the
// page has. An empty page is selected with a count of 0; a failed selection tests false.
struct PageSelection {
  bool selected = false;
  int count = 0;
  explicit operator bool() const { return selected; }
};

class CPDFAnnotList {
 public:
  // The flag bits that the annotation's F entry holds; the program keeps flags of its own above them.
  static constexpr int kFileFlags = 0xFFF;

  CPDFAnnotList();
  ~CPDFAnnotList();
  CPDFAnnotList(const CPDFAnnotList&) = delete;
  CPDFAnnotList& operator=(const CPDFAnnotList&) = delete;

  // The author of new annotations, a PDF text string; none when unset.
  void SetAuthor(std::optional<GString> author) { author_ = std::move(author); }
  const GString* GetAuthor() const { return author_ ? &*author_ : nullptr; }

  //----- lifecycle and selection

  // Binds the list to an opened document and its edit context (which may be null); 1.
  int Attach(XDocEdit* editContext, PDFDoc* doc);
  // Forgets document, edit context, selection and change records.
  void Detach();
  PDFDoc* GetDocument() const { return doc_; }
  XDocEdit* GetEditContext() const { return editContext_; }
  XVeltoWriter* GetWriter() const { return writer_; }

  // Selects the page and holds the list lock until EndPage, answering the number of its entries. Fails without
  // taking the lock when no document is open or the page is out of range. Every call is paired with an EndPage,
  // whether it failed or not. With holdDocument, a selection also takes the document lock into it, once, and
  // leaves it held there for the caller to let go before EndPage.
  PageSelection BeginPage(int page, std::optional<DocumentLock>* holdDocument = nullptr);
  // Ends this thread's latest BeginPage: when that one took the lock, forgets the selection and leaves the lock, 1.
  // After a BeginPage that took nothing it changes nothing (another thread may hold the selection) and answers 0.
  int EndPage();
  // For a reader that lets go of the list between slices of its work: gives the threads that wait in BeginPage
  // their turn before it selects a page again. Called without holding the list lock.
  void LetWaitersIn() const;
  int GetCount() const;
  // Tells the selected page's entries as they are: it changes when one is added, removed or replaced. 0 without a
  // selection.
  std::uint64_t GetPageStamp() const;
  int GetSelectedPage() const { return page_; }
  // The selected page's entry i, or null.
  Annot* GetEntry(int i) const;
  // The entries of all pages, each page's list built as needed; 0 without an open document. Each page is counted
  // under the list lock and the document lock of its own, so that a count on a worker holds up a render or the GUI
  // thread for one page at most; stopped, asked before each page, ends the count early with what it found so far.
  int CountAllAnnots(const std::function<bool()>& stopped = {});

  //----- entry queries, within the selection

  const GString* GetSubtype(int i) const;
  // Object number and generation; number 0 for a bad index.
  Ref GetRef(int i) const;
  // The first entry with that object number (any generation), or -1.
  int FindByObjNum(int num) const;
  // The first entry whose NM string is name byte for byte, or -1 (also for an empty name). Takes the document lock.
  int FindByName(std::string_view name);
  // From the first to the last, while an import runs: FindByName, FindByNameText and FindByObjNum answer from each
  // page's names and numbers read once, rather than from a walk of the page for every record, and the entries
  // appended to a page reach its Annots array together, at the last EndImport or when GetEditablePageAnnots is
  // next asked for that page, rather than each in a new copy of the array. Pair each with an EndImport
  // (ScopedImport does).
  void BeginImport();
  void EndImport();
  bool IsVisible(int i) const;
  // The PDF flags (the low 12 bits).
  int GetFlags(int i) const;
  // The rectangle; with fromPoints, the box of the entry's point geometry when it has one, and then the engine's
  // answer (0 when the dictionary cannot be read).
  int GetRect(int i, double& x1, double& y1, double& x2, double& y2, bool fromPoints);
  // The border style code + 1 (1 solid, 2 dashed, 3 beveled, 4 inset, 5 underline), 0 for a bad index.
  int GetBorderStyle(int i) const;
  double GetBorderWidth(int i) const;
  // The dash count; the dashes are copied into dashes when it is given.
  int GetBorderDash(int i, std::vector<double>* dashes) const;
  // The action under the event key (empty: the main action); it stays the entry's. Null when there is none.
  LinkAction* GetAction(std::string_view key, int i);
  // Writes the object numbers of the replies to entry i into out as far as it reaches; the number found.
  int GetReplies(int i, std::span<int> out);

  //----- dictionary reads, within the selection

  std::optional<GString> GetStringEntry(int i, std::string_view key);
  std::optional<GString> GetNameEntry(int i, std::string_view key);
  // 1 true, 0 false, -1 missing, not a boolean, or a bad index.
  int GetBoolEntry(int i, std::string_view key);
  int GetIntEntryOr(int i, std::string_view key, int fallback);
  // The object number of the reference under the key (Popup, IRT), or 0.
  int GetRefEntry(int i, std::string_view key);
  bool GetICColor(int i, double& r, double& g, double& b);
  // 1.0 when the dictionary cannot be read, 0.0 for a bad index.
  double GetOpacity(int i);
  int GetColor(int i, double& r, double& g, double& b);
  int GetInteriorColor(int i, double& r, double& g, double& b);
  int GetTextColor(int i, double& r, double& g, double& b);
  // end 0: the start's line ending, any other value the end's.
  std::optional<GString> GetLineEnding(int i, int end);
  std::optional<GString> GetFontName(int i);
  double GetFontSize(int i);
  int GetAlignment(int i);
  // The page's rotation less the annotation's own, in 0 to 359.
  int GetRelativeRotation(int i);
  int GetPointCount(int i);
  // Appends the (x, y) pairs of point list list to out; the number of points.
  int GetPoints(int i, int list, std::vector<double>& out);
  int GetStampImageObjNum(int i);
  int GetStampImageWidth(int i);
  int GetStampImageHeight(int i);

  //----- flags and editable dictionaries

  int MarkDrawnByObjects(int i);
  // Sets or clears the review filter's mark; 1 with a change record when it changed.
  int SetHiddenFlag(int i, bool on);
  // Marks the entry as a toggle layer's cover and rebuilds its cached appearance in that form; the document is
  // not changed. 0 when it is one already.
  int SetToggleLayer(int i);
  // Replaces the PDF flags and writes F; 0 when they are unchanged.
  int SetFlags(int i, int flags);
  // The writer's object of the entry's dictionary, with M set to now when withDate is given (not for widgets).
  XEditObj* GetEditableDict(Annot* entry, bool withDate);
  // The page's Annots array as an editable object; the caller holds the document lock.
  XEditObj* GetEditablePageAnnots(int page);

  //----- change records

  // Appends a record; nothing while detached.
  void AddChange(int page, int kind, double x1, double y1, double x2, double y2);
  // Records the entry's rectangle (kind kOverlay when forced); nothing for popups, replies and filtered entries.
  int RecordChange(const Annot* entry, bool force);
  void ResetChanges();
  // A copy of the records in the order they were made.
  std::vector<AnnotChange> GetChanges() const;

  // Whether the page has a visible entry that meets its crop box; missing appearances of such entries are built
  // and stored, without touching their modification dates.
  int PrepareMissingAppearances(int page);

  //----- editing, within the selection: 0 (false) for a bad index or a missing editable dictionary

  int SetColor(int i, double r, double g, double b);
  int SetInteriorColor(int i, double r, double g, double b);
  int SetTextColor(int i, double r, double g, double b);
  int SetOpacity(int i, double value);
  // Components below 0 remove IC.
  int SetICColor(int i, double r, double g, double b);
  // style: as GetBorderStyle answers it.
  int SetBorder(int i, int style, const std::vector<double>& dashes, double width);
  int SetLineEndings(int i, const QString& start, const QString& end);
  int SetFontName(int i, std::string_view name);
  int SetFontSize(int i, double size);
  int SetAlignment(int i, int quadding);
  // For ink, replace starts a new stroke list; otherwise the stroke is appended.
  int SetPoints(int i, const std::vector<double>& points, bool replace);
  // Replaces an ink's strokes by these, rebuilding its appearance once.
  int SetStrokes(int i, const std::vector<std::vector<double>>& strokes);
  int SetContents(int i, const QString& text);
  int SetOverlayText(int i, const QString& text);
  // 0 when Repeat already holds the value.
  int SetRepeat(int i, bool value);
  int SetBoolEntry(int i, std::string_view key, bool value);
  int SetDropCount(int i, int count);
  // Removes the key, then stores the string when it is not empty.
  bool SetStringEntry(int i, std::string_view key, std::optional<GString> value);
  // Several string entries (of different keys) written as SetStringEntry writes each, in order, in one edit.
  struct StringEntry {
    std::string_view key;
    std::optional<GString> value;
  };
  bool SetStringEntries(int i, std::vector<StringEntry> entries);
  bool SetTextEntry(int i, std::string_view key, const QString* text);
  bool SetNameId(int i, std::string_view name);
  bool SetNameEntry(int i, std::string_view key, std::string_view name);
  int SetRect(int i, bool byPoints, double x1, double y1, double x2, double y2);
  int OffsetPoints(int i, double dx, double dy);

  //----- appearances and icons; the caller holds the document lock

  // Rebuilds the entry's appearance from its editable dictionary and stores it; flag goes to the markup builder.
  int RegenerateAppearance(Annot* entry, XEditObj& dict, int flag);
  // From the first to the last, a rebuild that an edit asks for only notes the entry, and every entry noted is
  // rebuilt once at the last EndDeferredAppearances, from its dictionary as the edits left it, with the markup
  // builder's flag set when any of the edits set it: an import that sets many properties of one annotation draws it
  // once. The entries noted stay on their page until then. Pair each with an EndDeferredAppearances
  // (ScopedDeferredAppearances does); the caller holds the list lock throughout.
  void BeginDeferredAppearances();
  void EndDeferredAppearances();
  // Builds the appearances noted so far now, whatever the depth; the caller holds the document lock.
  void BuildDeferredAppearances();
  // From the first to the last, one user action (AnnotEditScope): besides deferring appearances as above, an entry
  // is dated once, at its first edit, and not over an M that the action wrote itself; the change records of one
  // entry (of one kind, with an area) become one record, at the last EndAction, that covers every area it had
  // during the action. Pair each with an EndAction; the caller holds the list lock throughout
  // and the document lock at the last EndAction.
  void BeginAction();
  void EndAction();
  // Whether an action is open.
  bool InAction() const { return actionDepth_ > 0; }
  // Notes that the action wrote the entry's M itself, so that its end leaves it as written.
  void NoteDateWritten(Ref ref);
  // How many appearances were built, and how many times entries were dated (a date already current is left as it
  // is), since the list was made: what one action costs.
  struct EditTally {
    int appearanceBuilds = 0;
    int datesWritten = 0;
  };
  EditTally GetEditTally() const { return tally_; }

  // Stores the entry's generated appearance as the normal appearance of dict (the entry's dictionary): into the
  // object the list made for it before, else into a new object. 0, writing nothing, unless the entry holds a newly
  // generated stream.
  int EnsureAppearanceStream(const Dict& dict, Annot* entry, bool withDate);
  // Gives a push button the image or form XObject icon (null or not a stream: no icon) and rebuilds it.
  int SetWidgetIcon(Annot* entry, const Object* icon);

  //----- creating and deleting; new entries go at the end of the selected page unless a position is given

  // What a new annotation dictionary holds; colour components 0 to 1, a negative one for none.
  struct NewAnnot {
    std::string_view subtype;
    int flags = 4;
    const QString* contents = nullptr;
    const QString* subject = nullptr;
    const GString* author = nullptr;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double r = -1, g = -1, b = -1;
    double opacity = 1.0;
  };
  // The dictionary of a new annotation, its keys in the order readers expect.
  static Object BuildAnnotDict(XRef* xref, const NewAnnot& spec);
  // Links the writer object into the page's Annots array and its engine list: position < 0 appends, 0 puts it
  // first, above 0 after the element with that object number (at the end when there is none). The new entry, or
  // null. The caller holds the document lock.
  Annot* InsertAnnotObject(XEditObj* object, int page, int position);
  // A new writer object holding a copy of dict, inserted into the page; null without an open document or a
  // selected page. The caller holds the document lock.
  XEditObj* AddAnnotDict(const Object& dict, int page, int position);
  // Colour bytes 0 to 255. Each answers the new entry's object number, 0 when none was made.
  int AddTextNote(int r, int g, int b, const QString* contents, const QString* subject, double x, double y,
                  double opacity);
  int AddMarkupAnnot(std::string_view subtype, int r, int g, int b, const QString* contents, const QString* subject,
                     double x1, double y1, double x2, double y2, double opacity);
  // The image XObject comes from the encoder chain registered in the edit context under encoderId.
  int AddImageStamp(int encoderId, const QString* contents, const QString* subject, double x1, double y1, double x2,
                    double y2, double opacity);
  int AddFormStamp(const QString* contents, const QString* subject, double x1, double y1, double x2, double y2,
                   double opacity, int formObjNum);
  // The file's bytes come from the encoder chain under encoderId.
  int AddFileAttachment(int encoderId, const GString& fileName, const QString& fileText, const QString& description,
                        int r, int g, int b, const QString* contents, const QString* subject, double x, double y,
                        double opacity);
  // A new popup of entry i; its object number, or 0.
  int SetPopup(int i, bool open, double x1, double y1, double x2, double y2);
  // A comment in reply to entry i, over the top-right corner of its rectangle; its object number, or 0.
  int AddReply(int i, int r, int g, int b, const QString* contents, const QString* subject, double opacity);
  // Writes a new entry for the object on its page and binds the object to it (objectNumber). imageId names the
  // encoder chain of a stamp's image or an attachment's file (0: none); formObjNum a stamp's form (0: none). The
  // new entry's object number, 0 when none was made. Defined with the objects.
  int AddAnnotation(CVeltoAnnotation& object, int imageId, int formObjNum);
  // The entry that AddAnnotation would write for the object, made from the object alone and kept out of the
  // document: no writer object, no Annots element, nothing marked changed. Its appearance is generated in memory by
  // the builders that a written entry's goes through. Null when the object's page is not in the document or its
  // kind has no entry of its own (a stamp's image, an attachment's file and a form stamp need writer objects: such
  // an object shows its kind's face without them). Defined with the objects.
  std::unique_ptr<Annot> MakeDetachedEntry(const CVeltoAnnotation& object);
  // Deletes entry i with its popup, its replies (members of a reply group stay) and the appearance objects that
  // nothing else uses; the number of writer objects deleted, 0 for a bad index.
  int DeleteAnnotation(int i);

  //----- flattening: appearances become part of the page content and the annotations go

  // Entry i of the selection; 0 without an edit context, for a bad index, or when nothing could be drawn.
  int FlattenAnnotation(int i);
  // Every annotation of the subtypes (none: every subtype) on every page, widgets and link-like ones apart. 1 when
  // every page was flattened; 0, with no page changed, when an appearance is missing or a page cannot be written.
  int FlattenAll(const GHash<int>& subtypes);
  // The two steps, for the entries of one page; the caller holds the document lock. FlattenIntoContent answers 1
  // when drawn (or nothing was to be drawn), 0 with nothing written. RemoveFlattened answers entries.size().
  int FlattenIntoContent(int page, const std::vector<Annot*>& entries);
  int RemoveFlattened(int page, const std::vector<Annot*>& entries, std::unordered_map<int, int>* uses = nullptr);

  //----- collecting, straight from the page dictionary, without entries or selection

  // The page's annotations chosen by subtype and, when areas are given, by meeting one of them; replies follow the
  // annotations they answer. Subtype lists are names each followed by a blank, matched as substrings: include
  // "ALL" takes every subtype, a subtype in include is taken, one in exclude is not, and Popup and Redact are left
  // out unless include names them. An annotation written straight into the array is named (-position, -page).
  // Empty when the page is out of range, has no Annots or nothing was chosen. widgets, when given, counts the
  // chosen widgets that reply to nothing. The caller holds the document lock.
  static std::vector<Ref> CollectPageAnnots(PDFDoc* doc, int page, const DRect* area, const std::vector<DRect>* areas,
                                            const char* include, const char* exclude, int* widgets);

  //----- exchange through FDF files: each run holds the list's lock and then the document lock throughout, so that
  //      the annotation-loading worker cannot select pages under it, and gives the selection back at its end

  // What an export to FDF did: the dictionaries added, and the stamps and file attachments that it leaves out, so
  // that the user can be told of them (replies and popups are not counted).
  struct FDFExportCount {
    int written = 0;
    int leftOut = 0;
  };
  // Adds the document's markup annotations, with their popups and replies, to the writer; nothing without an open
  // document.
  FDFExportCount WriteFDF(XVeltoFDFWriter& writer);
  FDFExportCount ExportAllToFDF(XVeltoFDFWriter& writer);
  // Exports the entries in order; replies found on the way are appended and exported in their turn. The number of
  // dictionaries added. The caller holds the list's and the document's locks.
  int ExportAnnotsToFDF(std::vector<Annot*>& entries, XVeltoFDFWriter& writer);
  // Updates the annotations that the records name and adds the others, parents before their popups and replies;
  // the number of records that did either. 0 without an open document.
  int ImportAnnotations(const FDFAnnotList& records);
  // The object number of the annotation the record updated or added, 0 when it did neither. position as for
  // InsertAnnotObject. The caller holds the list's and the document's locks.
  int ImportFDFAnnot(const FDFAnnot& record, int position);
  // The first entry whose NM, read as a PDF text string, is the text; -1, also for an empty name. Takes the
  // document lock.
  int FindByNameText(const QString& name);

  //----- actions

  int SetGoToPageAction(int i, int page);
  int SetURIAction(int i, const QString& uri);
  int SetLaunchAction(int i, const QString& path);
  // The caller holds the document lock.
  bool SetAction(Annot* entry, Object action);

 private:
  // Entry i of the selection, or null.
  Annot* entry(int i) const;
  // The entry's dictionary as the document holds it now, or null.
  Object fetchDict(const Annot& entry) const;
  // Fetches entry i's dictionary under the document lock and hands it to read; false, without calling it, when
  // there is no entry or no dictionary.
  bool withDict(int i, const std::function<void(Annot&, const Dict&)>& read);
  // Runs change on a copy of entry i's editable dictionary (dated) under the document lock and stores the copy;
  // change may set the rebuild flag, which starts at rebuild, and a flag of 0 or more then rebuilds the
  // appearance. change's answer, or fallback without an editable dictionary.
  int editEntry(int i, int rebuild, int fallback, const std::function<int(Annot&, Dict&, int& rebuild)>& change);
  Object acroForm() const;
  int pageRotation(const Annot& entry) const;
  // The page's engine list, built when needed; null for a page out of range. The caller holds the document lock.
  Annots* pageAnnots(int page);
  // The entry's NM string, or none. The caller holds the document lock.
  std::optional<GString> nameOf(const Annot& entry) const;
  // The page's name index while one is kept, else null. The caller holds the list lock.
  AnnotNameIndex* nameIndex() const;
  // Tells the name index, when one is kept, that entry i was replaced or renamed.
  void noteRenamed(int i);
  // GetEditablePageAnnots without adding the entries an import holds back.
  XEditObj* editablePageAnnots(int page);
  // Adds the entries an import held back to the page's array (every page's for 0). The caller holds the document
  // lock.
  void addPendingAnnots(int page);
  // The FDF import's update of entry index from the record's dictionary; its object number, 0 without an editable
  // dictionary.
  int updateFromFDF(int index, const Object& fdfDict, XRef* fdfXRef);
  // Writes value under key unless the fetched dictionary holds it already; for SetRepeat and its kin.
  int setEntryUnlessEqual(int i, std::string_view key, Object value, bool rebuildRedaction);

  // RegenerateAppearance's work, done at once or, while appearances are deferred, at their end.
  int rebuildAppearance(Annot* entry, XEditObj& dict, int flag);
  // RegenerateAppearance's branches.
  int regenerateCheckBox(Annot& entry, XEditObj& dict, const Object& acroForm);
  void regenerateOverlay(Annot& entry, XEditObj& dict, const Dict* acroForm, int flag);
  // The writer object under stored when the list made it for entry, else a new one (recorded as made for it).
  XEditObj* objectFor(const Annot& entry, const Object& stored);
  // Forgets what the caches parsed from the object that value names.
  void dropCachedResources(const Object& value) const;
  void deletePreviousIcon(const Annot& entry, const Dict& dict, int iconNum);
  // The icon form around an image or form XObject, or null when the stream cannot be made.
  Object makeIconForm(const Annot& entry, const Object& icon, bool& isImage);
  int stampImageSize(int i, std::string_view key);
  bool storeAction(int i, Object action);
  // A new entry made from spec on the selected page, with extra entries added by complete; its object number, or 0.
  int addNewAnnot(const NewAnnot& spec, const std::function<void(Dict&)>& complete);
  // Removes the page's array elements of roots and, through the walk's tables, their popups and replies, with
  // their engine entries and their writer objects; appearance objects go too when the list made them for that
  // annotation or no remaining annotation names them. The number of writer objects deleted. The caller holds the
  // document lock.
  // With `uses` (from CountAppearanceUses), whether anything else names an appearance is read there rather than
  // searched across the pages, and the deleted annotations' uses are taken off it.
  int DeleteAnnotObject(int page, const std::vector<int>& roots, bool withImages,
                        std::unordered_map<int, int>* uses = nullptr);
  // For every object that annotations of the document name as their normal appearance or icon image, how many
  // times they name it: one walk of every page's annotations.
  std::unordered_map<int, int> CountAppearanceUses();
  // What flattening draws on one page, found before anything is written.
  struct FlattenPlan {
    struct Item {
      Annot* entry;
      Object stream;
    };
    int page = 0;
    std::vector<Annot*> entries;
    std::vector<Item> items;
  };
  // Builds missing appearances and finds each entry's stream; none when one is missing.
  std::optional<FlattenPlan> planFlatten(int page, const std::vector<Annot*>& entries);
  // Draws the plan's streams into the page; 1, or 0 with the page as it was.
  int writeFlatten(const FlattenPlan& plan);

  PDFDoc* doc_ = nullptr;
  XDocEdit* editContext_ = nullptr;
  XVeltoWriter* writer_ = nullptr;
  std::optional<GString> author_;
  Annots* pageList_ = nullptr;
  int page_ = 0;
  MadeObjects made_;

  mutable std::mutex changesLock_;
  bool recording_ = false;  // false while detached
  std::vector<AnnotChange> changes_;

  std::recursive_mutex lock_;
  // Threads blocked in BeginPage: a mutex does not queue its waiters, so a reader that takes it again at once would
  // keep them out.
  std::atomic<int> waiting_{0};

  // Under lock_: how many BeginImport calls are open, the name indexes of the pages asked so far, and the new
  // entries held back from each page's array, in order.
  int importDepth_ = 0;
  mutable std::unordered_map<int, std::unique_ptr<AnnotNameIndex>> nameIndexes_;
  std::unordered_map<int, std::vector<XEditObj*>> pendingAnnots_;

  // Under lock_: how many BeginDeferredAppearances calls are open, and the entries whose rebuild waits for the last
  // EndDeferredAppearances, in the order they were first asked for.
  struct DeferredAppearance {
    Annot* entry;
    XEditObj* dict;
    int flag;
  };
  int deferDepth_ = 0;
  std::vector<DeferredAppearance> deferred_;

  // Under lock_: how many BeginAction calls are open; the entries the action dated and those whose date it wrote
  // itself; each entry's one change record so far, with the records that merge with none.
  struct ActionChange {
    Ref ref;
    AnnotChange change;
  };
  int actionDepth_ = 0;
  std::vector<Ref> actionDated_;
  std::vector<Ref> actionDateWritten_;
  std::vector<ActionChange> actionChanges_;
  EditTally tally_;

  // Writes M as now into an entry's editable dictionary unless it holds that already.
  void writeDate(XEditObj& object);
  // During an action, adds the record to the entry's one record; false when it is to be added as it is.
  bool gatherChange(const Annot& entry, const AnnotChange& change);
  // Forgets what waits for the end of the action or of the deferred appearances about a removed entry.
  void forgetPending(const Annot& entry);
};

// The list's deferred appearances (BeginDeferredAppearances to EndDeferredAppearances) for the length of a scope.
class ScopedDeferredAppearances {
 public:
  explicit ScopedDeferredAppearances(CPDFAnnotList& list) : list_(list) { list_.BeginDeferredAppearances(); }
  ~ScopedDeferredAppearances() { list_.EndDeferredAppearances(); }
  ScopedDeferredAppearances(const ScopedDeferredAppearances&) = delete;
  ScopedDeferredAppearances& operator=(const ScopedDeferredAppearances&) = delete;

 private:
  CPDFAnnotList& list_;
};

// The list's import mode (BeginImport to EndImport) for the length of a scope.
class ScopedImport {
 public:
  explicit ScopedImport(CPDFAnnotList& list) : list_(list) { list_.BeginImport(); }
  ~ScopedImport() { list_.EndImport(); }
  ScopedImport(const ScopedImport&) = delete;
  ScopedImport& operator=(const ScopedImport&) = delete;

 private:
  CPDFAnnotList& list_;
};

// A page selection for the length of a scope: BeginPage at once, and its EndPage when the scope ends, whether or not
// the page was selected. A null list selects nothing.
class ScopedPageSelection {
 public:
  ScopedPageSelection(CPDFAnnotList* list, int page)
      : list_(list), selection_(list ? list->BeginPage(page) : PageSelection{}) {}
  ~ScopedPageSelection() {
    if (list_) list_->EndPage();
  }
  ScopedPageSelection(const ScopedPageSelection&) = delete;
  ScopedPageSelection& operator=(const ScopedPageSelection&) = delete;

  explicit operator bool() const { return static_cast<bool>(selection_); }
  int count() const { return selection_.count; }

 private:
  CPDFAnnotList* list_;
  PageSelection selection_;
};
