#pragma once

#include <QString>

// The texts the shell shows. They come from the string resources of the user's language, else the English built
// in here.
namespace shell_string {
// The program's title, the caption of its message boxes.
inline constexpr int kAppTitle = 57344;     // "Velto Player"
inline constexpr int kSavingDocument = 27;  // "Saving Document"
inline constexpr int kOleInitFailed = 100;
inline constexpr int kAboutVersion = 1003;         // "Velto Player Version %s"
inline constexpr int kSaveChangesQuestion = 1005;  // "Do you want to save changes to '%s' before closing?"
inline constexpr int kSaveCopyTitle = 1007;
inline constexpr int kSaveAsTitle = 1008;  // "Save As ..."
inline constexpr int kSaveFilters = 1012;
inline constexpr int kDownloading = 2514;     // "Downloading ..."
inline constexpr int kOpening = 2515;         // "Opening..."
inline constexpr int kUnOpened = 2903;        // "UnOpened"
inline constexpr int kFileMissing = 2910;     // "Cannot open: The file does not exist.\n%s"
inline constexpr int kFileUnreadable = 2911;  // "Cannot open: The file cannot be read.\n%s"
inline constexpr int kSaveNotAllowed = 3230;  // "Saving the document was not allowed."
inline constexpr int kUiFontFace = 3801;
inline constexpr int kWaitForDownloadQuestion = 3805;
inline constexpr int kFileOpenTitle = 61440;  // "Open"
inline constexpr int kRevertQuestion = 42;
// The password prompt's lines.
inline constexpr int kPasswordCaption = 61710;     // "Password"
inline constexpr int kPasswordSecondLine = 61711;  // " is protected. Please enter a Document Open Password."
inline constexpr int kPasswordLabel = 61712;       // "&Enter Password:"
inline constexpr int kTiffFilters = 3960;
inline constexpr int kOpenFilters = 3961;
inline constexpr int kNoFileCaption = 3962;
inline constexpr int kNoFile = 3963;
inline constexpr int kUpdateQuestion = 3964;
inline constexpr int kProgressCancel = 3965;  // "Cancel"
// The box shown when a document that is closing cannot be saved onto its file, and its button that saves elsewhere.
inline constexpr int kSaveFailedOnClose = 3966;
inline constexpr int kSaveElsewhere = 3967;  // "Save As..."
// Told when the drawings of a closing document cannot be written; their earlier files stay as they were.
inline constexpr int kPaintingsNotSaved = 3968;
// Told when the preferences cannot be written to the settings file; they still apply, and are written again later.
inline constexpr int kSettingsNotSaved = 3969;
// Told when exported pages or areas (a page range, a scrap, a TIFF file) cannot be written; a file that stood there
// stays as it was.
inline constexpr int kPagesNotExported = 3974;
// The button of a document script's message box, from its second box on, that stops that document's scripts.
inline constexpr int kStopScripts = 3640;  // "&Stop scripts of this document"

// The security commands' texts, the page commands' question and the titles of the page import and export dialogs.
inline constexpr int kSaveBeforeSecurity = 16;
inline constexpr int kRemoveSecurityFailed = 17;
inline constexpr int kRemoveSecurityCaption = 18;
inline constexpr int kAddSecurityFailed = 20;
// The question before the frame deletes the current page, and its caption.
inline constexpr int kDeletePageQuestion = 77;
inline constexpr int kDeletePageCaption = 78;
inline constexpr int kImportPagesTitle = 3990;
inline constexpr int kExportPagesTitle = 3991;
inline constexpr int kPagesFileFilter = 3992;

// The encryption dialog's texts.
inline constexpr int kEncryptNoPassword = 21;
inline constexpr int kEncryptPasswordsDiffer = 22;
inline constexpr int kEncryptTitle = 3980;
inline constexpr int kEncryptUseOpen = 3981;
inline constexpr int kEncryptUsePermissions = 3982;
inline constexpr int kEncryptPassword = 3983;
inline constexpr int kEncryptPasswordAgain = 3984;
inline constexpr int kEncryptAllowPrinting = 3985;
inline constexpr int kEncryptAllowCopying = 3986;
inline constexpr int kEncryptAllowAnnotations = 3987;
inline constexpr int kEncryptNewIdentifiers = 3988;
inline constexpr int kEncryptMethod = 3989;

// The link dialog's texts: what OK says when the address or the file is missing, the title and the labels.
inline constexpr int kLinkNoAddress = 11;
inline constexpr int kLinkNoFile = 12;
inline constexpr int kLinkTitle = 4960;
inline constexpr int kLinkRectangle = 4961;
inline constexpr int kLinkHighlight = 4962;
inline constexpr int kLinkThickness = 4963;
inline constexpr int kLinkLineStyle = 4964;
inline constexpr int kLinkColour = 4965;
inline constexpr int kLinkGoToPage = 4966;
inline constexpr int kLinkOpenAddress = 4967;
inline constexpr int kLinkOpenFile = 4968;
inline constexpr int kLinkBrowse = 4969;
inline constexpr int kLinkFileFilter = 3993;

// Registers the names of the ids for the string files.
void RegisterNames();
}  // namespace shell_string

// The text of a shell string in the user's language.
QString ShellString(int id);
