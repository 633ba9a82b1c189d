#pragma once

#include <QHash>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "book/annots/objects/annotation.h"

class BookContext;

class AnnotEditScope;
class AnnotationBook;
class CPDFAnnotList;
class CTalk;
class CTalkClient;
class QPainter;

// The folder of the default-style file: the user's data folder, the program's profile folder and "Annotation",
// created when missing. (GetAnnotationFolder is its sibling under the documents folder.)
QString GetDefaultsFolder();

// The book's manager reads the page through the book's list (0: every page); 0 when the book has neither.
int LoadPageAnnotations(BookContext& book, int page);

// The annotation objects of one book, in drawing order (the last drawn on top), with the reviewers seen, the author
// and type filters of the annotation pane, and the default styles that new objects take, shared with the program's
// other instances through "Defaults.xml".
//
// Threads: the GUI thread, except that the loader of page annotations appends from its worker. objectsLock_ guards
// the array and the reviewers that Add registers: Add, every walk and the reviewers' calls take it, briefly. lock
// guards loadedPages and the reading of page annotations, and is taken before objectsLock_. Only the GUI thread deletes
// objects; the pointers handed out never own.
class CVeltoAnnotManager {
 public:
  // The style key of an object: its type plus 1000 times its variant.
  static int StyleKey(const CVeltoAnnotation& annotation) { return annotation.type + 1000 * annotation.GetVariant(); }

  // Loads the default styles.
  static std::unique_ptr<CVeltoAnnotManager> Create();
  CVeltoAnnotManager();
  ~CVeltoAnnotManager();
  CVeltoAnnotManager(const CVeltoAnnotManager&) = delete;
  CVeltoAnnotManager& operator=(const CVeltoAnnotManager&) = delete;

  //----- Objects
  // Deletes every object, clears the unsaved mark and forgets which pages were read. Answers 1.
  int RemoveAll();
  // Whether the page has been read into objects; false while a reader holds the lock, so a paint never waits.
  bool HasReadPage(int page) const;
  // Takes the object and registers its author; answers its index.
  int Add(std::unique_ptr<CVeltoAnnotation> annotation);
  // index 0 or more: that object (-1 past the end). Negative: every object, the toggle layers, drag pieces and
  // redactions kept when keep is set; 0.
  int Delete(int index, bool keep);
  int GetCount() const;
  CVeltoAnnotation* GetAt(int index) const;
  // Searched from the last object; -1 when absent.
  int IndexOf(const CVeltoAnnotation* annotation) const;
  int FindByObjNum(std::uint32_t objectNumber) const;
  // The object named (ignoring case) after the note's topmost ancestor; null when none.
  CVeltoAnnotation* FindByName(const CTalk* talk) const;

  //----- Those who point at objects: each listener hears of every object just before it is destroyed, so that it
  // forgets the object. A listener runs under the objects' lock and must not call the manager. Keyed by its owner;
  // a second listener of the same owner replaces the first.
  using RemovalListener = std::function<void(const CVeltoAnnotation*)>;
  void AddRemovalListener(const void* owner, RemovalListener listener);
  void RemoveRemovalListener(const void* owner);

  //----- The book's shared-notes client, which the book owns; null when none
  void SetTalkClient(CTalkClient* client) { talkClient = client; }
  CTalkClient* GetTalkClient() const { return talkClient; }

  //----- Reviewers and filters
  int AddReviewer(const QString& reviewer);
  // A string resource's text as the name.
  int AddReviewer(int stringId);
  QString GetReviewer(int index) const;
  int GetReviewerCount() const;
  void ResetAuthorFilter(bool showAll);
  void ResetTypeFilter(bool showAll);
  // The number of shown authors (types) after adding this one.
  int ShowAuthor(const QString& reviewer);
  int ShowType(int type);
  void HideAuthor(const QString& reviewer) { shownAuthors.remove(reviewer); }
  void HideType(int type) { shownTypes.remove(type); }
  bool IsAuthorShown(const QString& reviewer) const { return shownAuthors.contains(reviewer); }
  bool IsTypeShown(int type) const { return shownTypes.contains(type); }
  // On the page (negative: any page), and through both filters. With an enabled notes client that logs in, the
  // author of an object whose note is known is the name ("nm") of that note's talker.
  bool IsShown(const CVeltoAnnotation* annotation, int page) const;
  int CountShown() const;

  //----- The page window
  // The topmost shown object of the page under the window point, skipping toggle layers and drag pieces; -1 when
  // none.
  int HitTest(AnnotationBook& book, int page, QPoint point) const;
  // The topmost open pop-up of the page under the point; -1 when none.
  int HitTestPopup(AnnotationBook& book, int page, QPoint point) const;
  // The object (or open pop-up) under a window point on the pages the view mode shows there: the spread's page, in
  // the two-page view the left page then the right (the right first for pop-ups), in the scroll modes the page
  // under the point when there are objects at all, none in the article view. -1 when none.
  int HitTestAt(AnnotationBook& book, QPoint point) const;
  int HitTestPopupAt(AnnotationBook& book, QPoint point) const;
  // The objects that draw themselves over the page image, and their open pop-ups.
  void DrawPage(AnnotationBook& book, int page, QPainter& painter) const;
  // The shown objects of the pages first to last, page by page (or, without byPage, as the array holds them) and on
  // each page in drawing order, from one walk of the array: a paint asks for the pages in view once, whatever the
  // document holds besides.
  std::vector<CVeltoAnnotation*> ShownOnPages(int first, int last, bool byPage = true) const;
  // The objects whose pop-up note is open, in drawing order, from one walk under the objects' lock.
  std::vector<CVeltoAnnotation*> WithPopupsOpen() const;
  // Draws objects that ShownOnPages gave, as DrawPage draws a page's.
  void DrawShown(AnnotationBook& book, const std::vector<CVeltoAnnotation*>& shown, QPainter& painter) const;

  //----- New objects, not yet added
  // By code modulo 1000; the thousands are the free text's typewriter flag (1010). None for a code without class.
  static std::unique_ptr<CVeltoAnnotation> CreateAnnotation(int code);
  // From an "Annotation" record; type 4 of version "2" or earlier is the ink it once was.
  static std::unique_ptr<CVeltoAnnotation> CreateFromXML(const QString& text);
  // The same from bytes that their declaration decodes (UTF-8 when none).
  static std::unique_ptr<CVeltoAnnotation> CreateFromXMLBytes(std::string_view bytes);

  //----- Default styles
  // The entry for the key, made when missing (none for a key without class).
  CVeltoAnnotation* GetDefault(int key);
  // The default's style onto the object, and defaultAuthor when set; false without an entry.
  bool ApplyDefault(CVeltoAnnotation& annotation);
  // The object's style as the default of its key, then written to the file. Answers 1, or 0 when the file could not
  // be written: the default then holds in this manager alone.
  int SaveAsDefault(const CVeltoAnnotation& annotation);
  // Replaces the entries by those of the file; none when it is missing or unreadable.
  void LoadDefaults();
  // The number of records written, 0 when the file could not be written.
  int SaveDefaults();
  static QString DefaultsFilePath();

  //----- Writing objects into their document entries
  // Brings the object's entry up to date: with style, its colour, width, opacity, geometry and popup; with
  // contents, its text; always its author, name and dates. Then the object takes the entry's rectangle and flags.
  // The object number, or 0 when its entry is not on its page.
  static std::uint32_t UpdatePDFEntry(CVeltoAnnotation& annotation, CPDFAnnotList& list, bool style, bool contents);
  // The same within an action: one write into the entry's dictionary, its appearance built once.
  static std::uint32_t WriteEntry(CVeltoAnnotation& annotation, AnnotEditScope& scope, bool style, bool contents);
  // Marks the page's entries of objects that the filters hide, and clears the mark of those shown again; the
  // number of entries whose mark changed.
  int SyncHiddenFlags(CPDFAnnotList& list, int page);

  //----- Pages read from the document
  // Reads the page's annotation entries into objects (page 1 to the page count; any other value: every page),
  // each page once until RemoveAll. Posts code 11 when objects were made, and code 50 when attachments were among
  // them. The number of objects made; 0 without a book. Any thread: it holds lock for its run and the list's page
  // lock while it reads a page.
  int LoadPageAnnotations(BookContext* book, int page, CPDFAnnotList& list);
  bool IsPageLoaded(int page) const;
  std::recursive_mutex& Lock() const { return lock; }

  bool annotationsVisible = true;
  //----- Changes of the objects not yet saved: set when objects were deleted or changed since they were read, cleared
  // when the document or the notes side file is written. The book's duty for annotations marks it with the book's
  // modified flag as each action ends; the window reads it to save automatically.
  bool HasUnsavedChanges() const { return unsavedChanges_; }
  void MarkUnsavedChanges() { unsavedChanges_ = true; }
  void ClearUnsavedChanges() { unsavedChanges_ = false; }

  bool showAllAuthors = true;
  bool showAllTypes = true;
  QString defaultAuthor;

 private:
  // The pages to try at the point, in order.
  std::vector<int> PagesAt(AnnotationBook& book, QPoint point, bool rightFirst) const;
  // What naming an object and making its notes needs of its entry and its comment replies, read under the list's
  // page lock so that the GUI thread can make the notes later (the notes client is the GUI thread's).
  struct ReplySeed {
    int objectNumber = 0;
    QString name, author, contents;
    std::int64_t time = 0;
    std::vector<ReplySeed> replies;
  };
  struct TalkSeed {
    int page = 0;
    std::uint32_t objectNumber = 0;
    bool unnamed = false;
    QString author, contents;
    std::vector<ReplySeed> replies;
    // The object's record as it was read, under this name and time, made by the reader so that the GUI thread
    // need not write a thousand records in one step.
    std::string record;
    QString recordName;
    std::int64_t recordTime = 0;
  };

  // One page's objects, added after the page is left; -1 when the page cannot be selected.
  int ReadPage(BookContext& book, int page, CPDFAnnotList& list, int& attachments, std::vector<TalkSeed>& seeds);
  // What one reading of a page made, before it joins the array.
  struct PageRead {
    std::vector<std::unique_ptr<CVeltoAnnotation>> made;
    std::vector<TalkSeed> seeds;
    int attachments = 0;
  };
  enum class PageReadResult { kRead, kChanged, kFailed };
  // Reads the page's entries, holding the list lock for the whole page when whole is set and otherwise a slice of
  // entries at a time; kChanged when another thread added or removed entries of the page between two slices.
  PageReadResult ReadPageEntries(BookContext& book, int page, CPDFAnnotList& list, bool whole, PageRead& read);
  // Names the objects of the seeds after their notes and makes the notes with their replies; GUI thread.
  void MakeTalks(const std::vector<TalkSeed>& seeds);
  void MakeReplyTalks(CTalkClient& client, CTalk& parent, const std::vector<ReplySeed>& replies);
  // The comment replies of entry i, and theirs, each entry once; repliesOf lists the page's comment replies by the
  // object number they answer.
  static std::vector<ReplySeed> ReadReplies(CPDFAnnotList& list, int i,
                                            const std::unordered_map<int, std::vector<int>>& repliesOf,
                                            std::unordered_set<int>& visited);

 public:
  // Writes the replies of the note (and theirs) as comment replies of the entry parentNum, each once: a reply note
  // that has no entry yet finds the one with its id as NM, else gets a new one. The number of entries made or
  // updated.
  int WriteTalkReplies(CPDFAnnotList& list, const CVeltoAnnotation& annotation, int parentNum, CTalk& talk);

 private:
  // Destroys and removes; the caller holds objectsLock_.
  void RemoveAtLocked(std::size_t index);
  int AddReviewerLocked(const QString& reviewer);
  // The author that the author filter sees.
  QString FilteredAuthor(const CVeltoAnnotation& annotation) const;
  static std::unique_ptr<CVeltoAnnotation> CreateFromRecord(const XmlNode& document);

  QStringList reviewers;
  QHash<QString, int> reviewerIndex;
  QSet<QString> shownAuthors;
  QSet<int> shownTypes;
  std::map<int, std::unique_ptr<CVeltoAnnotation>> defaultStyles;
  std::vector<std::unique_ptr<CVeltoAnnotation>> objects;
  mutable std::mutex objectsLock_;
  mutable std::recursive_mutex lock;
  std::unordered_set<int> loadedPages;
  bool unsavedChanges_ = false;
  CTalkClient* talkClient = nullptr;
  std::vector<std::pair<const void*, RemovalListener>> removalListeners_;
};
