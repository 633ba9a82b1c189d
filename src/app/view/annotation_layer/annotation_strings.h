#pragma once

#include <QString>

// The texts the annotation layer shows. They come from the string resources of the user's language, else the
// English built in here.
namespace annot_string {
inline constexpr int kFlattenCaption = 31;
inline constexpr int kFlattenQuestion = 32;
inline constexpr int kDeleteAllCaption = 3484;   // "Deleting All Annotations"
inline constexpr int kDeleteAllQuestion = 3485;  // "Do you want to delete all annotations in the document?"
inline constexpr int kDeleteCaption = 3486;      // "Deleting Annotations"
inline constexpr int kDeleteQuestion = 3487;     // "Do you want to delete selected annotations?"
inline constexpr int kExportTitle = 3488;
inline constexpr int kFdfFileFilter = 3489;
inline constexpr int kXfdfFileFilter = 3490;
inline constexpr int kImportTitle = 3491;
inline constexpr int kAnnotationFileFilter = 3492;
inline constexpr int kTalkActivated = 3603;
inline constexpr int kValidationLength = 3604;
inline constexpr int kValidationType = 3605;
inline constexpr int kValidationMissing = 3606;
inline constexpr int kValidationDamaged = 3607;
inline constexpr int kTalksPushed = 3608;
inline constexpr int kTalksNotPushed = 3609;
inline constexpr int kTalksNotPulled = 3611;
inline constexpr int kConnected = 3612;
inline constexpr int kNotConnected = 3613;
inline constexpr int kPasswordLoginMissing = 3617;
inline constexpr int kExportFailed = 3614;
inline constexpr int kAuthorNotSaved = 3615;
inline constexpr int kDefaultNotSaved = 3616;
}  // namespace annot_string

QString AnnotationLayerString(int id);
