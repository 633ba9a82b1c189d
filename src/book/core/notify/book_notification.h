#pragma once

#include <any>
#include <cstdint>
#include <utility>

// The vocabulary of changes that a book reports to its page window, and that the program's windows use between
// themselves. The numbers are fixed: settings, scripts and other windows rely on them.
enum class BookNotification : std::uint32_t {
  kCurrentPage = 1,
  kVisibleRange = 2,
  kSelection = 4,
  kThumbnailReady = 5,
  kOutlineAction = 6,
  kBookmarksChanged = 7,
  kBeforeChange = 8,
  kAfterChange = 9,
  kGoToDest = 10,
  kAnnotsChanged = 11,
  kToolChanged = 12,
  kZoomToRect = 15,
  kShowPageRect = 16,
  // To the thumbnail pane: move its selected pages in front of the page given.
  kMovePagesBefore = 17,
  kAnimationStarted = 18,
  kResetExercises = 19,
  kAnimationEnded = 20,
  kTimedLinkStep = 21,
  kColorPicked = 22,
  kSetTool = 32,
  kSearchResize = 34,
  kDownload = 37,
  kDownloadProgress = 38,
  kPrinted = 41,
  kGoToPageRaise = 48,
  kDocumentShown = 49,
  kAttachmentsChanged = 50,
  kLayersChanged = 51,
  kAnnotPaneSync = 52,
  kPagesEditing = 53,
  kFindNotFound = 54,
  kTextSelected = 55,
  kAutoplayEnded = 57,
  kAutoplayClosed = 64,
  kFocusField = 210,
  kScriptMessage = 211,
  kFormActionDone = 212,
  kEditorClosed = 213,
  kEditorFocus = 214,
  kEditorBlur = 215,
  kPaintDone = 219,
  kListItemChosen = 225,
  kFocusNextField = 226,
  kFieldsChanged = 227,
  kNamedTarget = 238,
  kFieldHighlight = 248,
  kMediaStartPending = 249,
  kMediaClipEnded = 250,
  kMediaStop = 251,
  kMediaResume = 252,
  kMediaPause = 253,
  kMediaPlayResume = 254,
  kMediaPlay = 255,
  kViewState = 256,
  kAnimationEvent = 257,
  kStopOffpageMedia = 258,
  kBookShown = 512,
  kReopened = 513,
  kOpenRequest = 514,
  kDocumentClosing = 1024,
  kDocumentReplaced = 1280,
  kFullscreenStarting = 1536,
  kFullscreenStarted = 1537,
  kFullscreenEnding = 1792,
  kFullscreenEnded = 1793,
  // Layout positions exceed 16 bits, so the packed position query is never asked; the value stays reserved.
  kQueryScrollPos = 2048,
  kQueryScrollX = 2049,
  kQueryScrollY = 2050,
  kDocumentSaved = 2304,
  kDocumentSaving = 2560,
  kBookDestroyed = 3072,
  kPagesEdited = 3328,
  kCropDone = 3329,
  // Sent, never posted, before an edit of the pages makes the book read every page's links again: whatever keeps a
  // link, its action or a clip record of one lets it go now.
  kLinksResetting = 3330,
  // The annotation layer shows the selected annotation's values on the frame's property controls.
  kShowAnnotTextColor = 3585,
  kShowAnnotLineColor = 3586,
  kShowAnnotFillColor = 3587,
  kShowAnnotFontSize = 3588,
  kShowAnnotFontName = 3589,
  kShowAnnotOpacity = 3591,
  kShowAnnotFilled = 3592,
  kClearAnnotFontName = 3593,
  // The frame's property controls ask the annotation layer to change the one selected annotation.
  kSetAnnotFontName = 3601,
  kSetAnnotFontSize = 3602,
  kSetAnnotLineColor = 3603,
  kSetAnnotTextColor = 3604,
  kSetAnnotFillColor = 3605,
  kRemoveAnnotFill = 3606,
  kSetAnnotOpacity = 3607,
};

// Reasons of the annotation, bookmark and attachment codes (11, 7, 50, 52). A reason sits above the low 16 bits.
namespace notify_reason {
inline constexpr std::uint32_t kListChanged = 0;
inline constexpr std::uint32_t kOpenPopup = 0x10000;
inline constexpr std::uint32_t kPopupClosed = 0x20000;
inline constexpr std::uint32_t kShowReplies = 0x30000;
inline constexpr std::uint32_t kPaneSelect = 0x40000;
inline constexpr std::uint32_t kNoteEdited = 0x70000;
inline constexpr std::uint32_t kAdded = 0x100000;
inline constexpr std::uint32_t kDeleted = 0x200000;
inline constexpr std::uint32_t kPropertiesChanged = 0x300000;
inline constexpr std::uint32_t kStyleSaved = 0x400000;  // the annotation's style became its kind's default
inline constexpr std::uint32_t kSelect = 0x500000;
inline constexpr std::uint32_t kSelectAndShow = 0x600000;  // for code 7: refill the list
inline constexpr std::uint32_t kEditFreeText = 0x700000;
inline constexpr std::uint32_t kDeselect = 0x800000;
inline constexpr std::uint32_t kAttachmentOpen = 0x900000;
inline constexpr std::uint32_t kLoadingState = 0xa00000;
}  // namespace notify_reason

// Arguments of code 37.
namespace download_state {
inline constexpr std::int64_t kComplete = 0x7fffffff;
inline constexpr std::int64_t kCompletionHandled = 0x7ffffffe;
}  // namespace download_state

// The argument of a notification: a number, a reason with an item, or an owned object of any type. Posted
// notifications outlive their sender, so objects travel by value (a shared_ptr for something that is shared).
//
// A reason and item are carried apart, so an item of any size arrives intact: a PDF object number may well exceed
// 65535. A number in the old packed form (reason above the low 16 bits, 0xffff or -1 for all) still reads the same.
class NotifyArg {
 public:
  static constexpr std::int64_t kAllItems = -1;

  NotifyArg() = default;
  NotifyArg(std::int64_t number) : number_(number) {}  // NOLINT: a plain number is the common argument

  static NotifyArg packed(std::uint32_t reason, std::int64_t item);
  static NotifyArg all(std::uint32_t reason) { return packed(reason, kAllItems); }
  template <class T>
  static NotifyArg object(T value) {
    NotifyArg arg;
    arg.object_ = std::move(value);
    return arg;
  }
  template <class T>
  static NotifyArg object(T value, std::int64_t number) {
    NotifyArg arg(number);
    arg.object_ = std::move(value);
    return arg;
  }

  std::int64_t number() const { return number_; }
  std::uint32_t reason() const;
  // The item of a packed argument; kAllItems for all (or none selected).
  std::int64_t item() const;
  bool isAll() const { return item() == kAllItems; }

  // The object, when the argument holds one of type T; else null.
  template <class T>
  const T* object() const {
    return std::any_cast<T>(&object_);
  }
  bool hasObject() const { return object_.has_value(); }

 private:
  std::int64_t number_ = 0;
  bool packed_ = false;
  std::uint32_t reason_ = 0;
  std::int64_t item_ = 0;
  std::any object_;
};
