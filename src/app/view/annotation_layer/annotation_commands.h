#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The commands that the annotation layer carries out, as menus, tool bars and context menus send them. The numbers
// are fixed: menus, tool bars and stored command profiles name them.
namespace annot_command {

// Pop-up notes and the notes of shared talks.
inline constexpr int kOpenPopupNote = 32939;
inline constexpr int kClosePopupNote = 32940;
inline constexpr int kOpenAllPopupNotes = 32947;
inline constexpr int kCloseAllPopupNotes = 32948;
inline constexpr int kOpenTalk = 33141;
inline constexpr int kCloseTalk = 33142;
inline constexpr int kOpenAllTalks = 33143;
inline constexpr int kCloseAllTalks = 33144;

// The Annotation Properties dialog for the one selected annotation.
inline constexpr int kProperties = 32941;

// The document's annotations as a whole.
inline constexpr int kShowHideAnnotations = 32946;
inline constexpr int kDeleteAll = 33033;
inline constexpr int kFlattenAll = 33396;
inline constexpr int kFlattenSelected = 33397;
inline constexpr int kExport = 33031;
inline constexpr int kImport = 33032;
inline constexpr int kReviewerProperties = 33034;
inline constexpr int kTalkServer = 33178;

// Filters by reviewer and by type.
inline constexpr int kShowAll = 33168;
inline constexpr int kHideAll = 33169;
inline constexpr int kMyAnnotationsOnly = 33194;
inline constexpr int kAllReviewers = 32949;
inline constexpr int kFirstReviewer = 32950;
inline constexpr int kLastReviewer = 32998;
inline constexpr int kAllTypes = 32999;
inline constexpr int kFirstType = 33000;
inline constexpr int kLastType = 33029;

// Shared talks.
inline constexpr int kSendTalks = 33035;
inline constexpr int kReceiveTalks = 33036;
inline constexpr int kSyncTalks = 33148;
inline constexpr int kConnectTalkServer = 33150;
inline constexpr int kFirstTalkClass = 33037;
inline constexpr int kLastTalkClass = 33135;
inline constexpr int kSetupTalker = 33136;
inline constexpr int kUserInfo = 33154;

// The line width of the selected annotation: 1 to 10 points.
inline constexpr int kLineWidthNone = 33470;
inline constexpr int kFirstLineWidth = 33471;
inline constexpr int kLastLineWidth = 33480;

}  // namespace annot_command

// The controls of the frame's "Annotation Properties" tool bar. The layer decides whether each is enabled; the
// controls send their requests (codes 0xe11 to 0xe17) or the line-width commands back.
namespace annot_property_control {
inline constexpr int kFontName = 83;
inline constexpr int kTextColor = 45;
inline constexpr int kFontSize = 47;
inline constexpr int kLineColor = 48;
inline constexpr int kLineWidth = 49;
inline constexpr int kFillColor = 50;
inline constexpr int kNoFill = 51;
inline constexpr int kFillStyle = 52;
inline constexpr int kLineStyle = 53;
inline constexpr int kOpacity = 54;
inline constexpr int kArrange = 55;
}  // namespace annot_property_control

// The save dialog of the annotation export: the chosen path, with the extension of the chosen format when the name
// has none of the three; empty when cancelled.
QString AskAnnotationExportPath(QWidget* parent, const QString& title, const QStringList& filters);

// The type filter's command for each annotation type; 0 where the type has none.
int AnnotationTypeOfCommand(int command);
