#include "app/shell/program/shell_strings.h"

#include <QHash>

#include "toolkit/core/resource/id_names.h"
#include "toolkit/core/resource/resource_manager.h"

namespace shell_string {

namespace {

struct Entry {
  const char* name;
  int id;
  const char* english;
};

// The English texts, used when no string file of the user's language has the id. Ids without a text here come only
// from the string files.
constexpr Entry kEntries[] = {
    {"IDS_APP_TITLE", kAppTitle, "Velto Player"},
    {"IDS_SAVING_DOCUMENT", kSavingDocument, "Saving Document"},
    {"IDS_OLE_INIT_FAILED", kOleInitFailed, ""},
    {"IDS_ABOUT_VERSION", kAboutVersion, "Velto Player Version %s"},
    {"IDS_SAVE_CHANGES", kSaveChangesQuestion, "Do you want to save changes to '%s' before closing?"},
    {"IDS_SAVE_COPY_TITLE", kSaveCopyTitle, ""},
    {"IDS_SAVE_AS_TITLE", kSaveAsTitle, "Save As ..."},
    {"IDS_SAVE_FILTERS", kSaveFilters, "Open PDF"},
    {"IDS_TITLE_DOWNLOADING", kDownloading, "Downloading ..."},
    {"IDS_TITLE_DOC_OPENING", kOpening, "Opening..."},
    {"IDS_UNOPENED", kUnOpened, "UnOpened"},
    {"IDS_FILE_MISSING", kFileMissing, "Cannot open: The file does not exist.\n%s"},
    {"IDS_FILE_UNREADABLE", kFileUnreadable, "Cannot open: The file cannot be read.\n%s"},
    {"IDS_SAVE_NOT_ALLOWED", kSaveNotAllowed, "Saving the document was not allowed."},
    {"IDS_UI_FONT_FACE", kUiFontFace, "Microsoft Sans Serif"},
    {"IDS_WAIT_FOR_DOWNLOAD", kWaitForDownloadQuestion,
     "Modifications in a document cannot be saved because its download is being processed.\nIf you close this "
     "document, the download is canceled and any modification in the document will not be saved.\nIn order to save "
     "all modifications, please wait until the download is completed.\n\nWould you wait until the download is "
     "completed?"},
    {"IDS_FILE_OPEN_TITLE", kFileOpenTitle, "Open"},
    {"IDS_REVERT_QUESTION", kRevertQuestion, "Discard the changes and open the saved document again?"},
    {"IDS_PASSWORD_CAPTION", kPasswordCaption, "Password"},
    {"IDS_PASSWORD_SECOND_LINE", kPasswordSecondLine, " is protected. Please enter a Document Open Password."},
    {"IDS_PASSWORD_LABEL", kPasswordLabel, "&Enter Password:"},
    {"IDS_TIFF_FILTERS", kTiffFilters, "TIFF Files (*.tif)|*.tif||"},
    {"IDS_OPEN_FILTERS", kOpenFilters,
     "All Velto Reader Files (*.pdf *.Velto);;PDF Files (*.pdf);;Velto Files (*.Velto);;All Files (*)"},
    {"IDS_NO_FILE_CAPTION", kNoFileCaption, "No File"},
    {"IDS_NO_FILE", kNoFile, "The file does not exist. Please check it again!"},
    {"IDS_UPDATE_QUESTION", kUpdateQuestion, "A newer version of Velto Player exists.\nDo you want to update it?"},
    {"IDS_PROGRESS_CANCEL", kProgressCancel, "Cancel"},
    {"IDS_SAVE_FAILED_ON_CLOSE", kSaveFailedOnClose,
     "The changes to '%1' cannot be saved into its file.\n%2\n\nSave them to another file, discard them, or go back "
     "to the document?"},
    {"IDS_SAVE_ELSEWHERE", kSaveElsewhere, "Save As..."},
    {"IDS_PAINTINGS_NOT_SAVED", kPaintingsNotSaved,
     "The drawings on the pages could not be saved. The drawings saved before are kept."},
    {"IDS_SETTINGS_NOT_SAVED", kSettingsNotSaved,
     "The preferences could not be written to %1. They apply now, "
     "and writing them is tried again when the program ends."},
    {"IDS_PAGES_NOT_EXPORTED", kPagesNotExported, "The pages could not be written to %1."},
    {"IDS_STOP_SCRIPTS", kStopScripts, "&Stop scripts of this document"},
    {"IDS_SAVE_BEFORE_SECURITY", kSaveBeforeSecurity,
     "The document has changes that are not saved. Save them before the security is changed?"},
    {"IDS_REMOVE_SECURITY_FAILED", kRemoveSecurityFailed,
     "The security could not be removed. The password may be wrong, or the file could not be written."},
    {"IDS_REMOVE_SECURITY_CAPTION", kRemoveSecurityCaption, "Enter the document's permissions password."},
    {"IDS_ADD_SECURITY_FAILED", kAddSecurityFailed, "The secured document could not be written."},
    {"IDS_DELETE_PAGE_QUESTION", kDeletePageQuestion, "Delete the current page?"},
    {"IDS_DELETE_PAGE_CAPTION", kDeletePageCaption, "Delete Page"},
    {"IDS_IMPORT_PAGES_TITLE", kImportPagesTitle, "Import Pages"},
    {"IDS_EXPORT_PAGES_TITLE", kExportPagesTitle, "Export Pages"},
    {"IDS_PAGES_FILE_FILTER", kPagesFileFilter, "PDF File (*.pdf)"},
    {"IDS_ENCRYPT_NO_PASSWORD", kEncryptNoPassword,
     "Choose a password to open the document, a password for its permissions, or both."},
    {"IDS_ENCRYPT_PASSWORDS_DIFFER", kEncryptPasswordsDiffer,
     "The two passwords differ, or the password is shorter than 5 characters."},
    {"IDS_ENCRYPT_TITLE", kEncryptTitle, "Security Settings"},
    {"IDS_ENCRYPT_USE_OPEN", kEncryptUseOpen, "Require a password to open the document"},
    {"IDS_ENCRYPT_USE_PERMISSIONS", kEncryptUsePermissions,
     "Restrict printing, copying and annotating with a password"},
    {"IDS_ENCRYPT_PASSWORD", kEncryptPassword, "Password:"},
    {"IDS_ENCRYPT_PASSWORD_AGAIN", kEncryptPasswordAgain, "Confirm password:"},
    {"IDS_ENCRYPT_ALLOW_PRINTING", kEncryptAllowPrinting, "Allow printing"},
    {"IDS_ENCRYPT_ALLOW_COPYING", kEncryptAllowCopying, "Allow copying text and images"},
    {"IDS_ENCRYPT_ALLOW_ANNOTATIONS", kEncryptAllowAnnotations, "Allow annotations and form filling"},
    {"IDS_ENCRYPT_NEW_IDENTIFIERS", kEncryptNewIdentifiers, "Give the copy new document identifiers"},
    {"IDS_ENCRYPT_METHOD", kEncryptMethod, "Encryption method:"},
    {"IDS_LINK_NO_ADDRESS", kLinkNoAddress, "Enter the web address the link opens."},
    {"IDS_LINK_NO_FILE", kLinkNoFile, "Choose the file the link opens."},
    {"IDS_LINK_TITLE", kLinkTitle, "Link Properties"},
    {"IDS_LINK_RECTANGLE", kLinkRectangle, "Rectangle:"},
    {"IDS_LINK_HIGHLIGHT", kLinkHighlight, "Highlight:"},
    {"IDS_LINK_THICKNESS", kLinkThickness, "Thickness:"},
    {"IDS_LINK_LINE_STYLE", kLinkLineStyle, "Line style:"},
    {"IDS_LINK_COLOUR", kLinkColour, "Color:"},
    {"IDS_LINK_GO_TO_PAGE", kLinkGoToPage, "Go to page"},
    {"IDS_LINK_OPEN_ADDRESS", kLinkOpenAddress, "Open a web address"},
    {"IDS_LINK_OPEN_FILE", kLinkOpenFile, "Open a file"},
    {"IDS_LINK_BROWSE", kLinkBrowse, "Browse..."},
    {"IDS_LINK_FILE_FILTER", kLinkFileFilter, "All File(*.*) (*)"},
};

}  // namespace

void RegisterNames() {
  for (const Entry& entry : kEntries) velto::toolkit::IdNames::Register(entry.name, entry.id);
}

}  // namespace shell_string

QString ShellString(int id) {
  QString text;
  if (velto::toolkit::CExtResourceManager::Get().LoadString(text, id)) return text;
  for (const auto& entry : shell_string::kEntries) {
    if (entry.id == id) return QString::fromUtf8(entry.english);
  }
  return {};
}
