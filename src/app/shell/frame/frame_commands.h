#pragma once

// The ids of the main frame: its bars and tool-bar controls, its own commands, and the menus and tool bars it loads.
// The numbers are fixed: stored bar layouts, command profiles and the skins name them.
namespace velto::app::frame_id {

// Bars and the windows inside them.
inline constexpr int kMenuBar = 32841;
inline constexpr int kStandardToolBar = 0xE800;
inline constexpr int kFindBar = 32846;
inline constexpr int kPaneBar = 40013;
inline constexpr int kPaneContainer = 40012;
// The properties of the selected annotation: font, colours, line width, fill and opacity.
inline constexpr int kAnnotationPropertyBar = 33427;
inline constexpr int kPaneCollapse = 40011;
// Bar toggles that name no bar of this frame; they stay disabled.
inline constexpr int kOtherBarToggles[] = {32886, 32844, 32845, 44, 32937};

// Tool-bar controls and the commands they send.
inline constexpr int kPageBox = 1099;
inline constexpr int kPageCount = 32914;
inline constexpr int kZoomBox = 32816;
inline constexpr int kSetZoom = 32817;
inline constexpr int kGoToPage = 32801;
inline constexpr int kFindBox = 32809;  // also "edit keywords"
inline constexpr int kFindNext = 32810;
inline constexpr int kFindPrevious = 32811;
inline constexpr int kStopSearch = 32847;
inline constexpr int kFind = 32808;
inline constexpr int kSearchOption = 32888;

// The frame's own commands.
inline constexpr int kUpdatePageFace = 32858;
inline constexpr int kAboutSite = 32903;
inline constexpr int kCheckUpdates = 32909;
inline constexpr int kViewHelp = 33217;
inline constexpr int kAppMinimize = 32931;
inline constexpr int kAppMaximize = 32932;
inline constexpr int kAppRestore = 32933;
inline constexpr int kStatusButtonGoto = 32872;
inline constexpr int kStatusButtonZoom = 32873;
inline constexpr int kStatusUpdateUi = 32879;
inline constexpr int kFileDelayedOpen = 32935;

// The two looks: the skinned one trades the menu bar and the tool bars for the skin's tool window.
inline constexpr int kApplySkin = 32919;
inline constexpr int kNormalWindow = 32920;

// Themes and docking styles.
inline constexpr int kThemeClassic = 2062;
inline constexpr int kThemeXp = 2063;
inline constexpr int kThemeOffice2003 = 2297;
inline constexpr int kThemeStudio2005 = 2298;
inline constexpr int kDockingByTheme = 2303;
inline constexpr int kDocking2003 = 2304;
inline constexpr int kDocking2005 = 2305;

// Groups of the standard tool bar, each switched on and off as a whole.
inline constexpr int kGroupZoom = 33419;
inline constexpr int kGroupPages = 33421;
inline constexpr int kGroupViewModes = 33423;
inline constexpr int kGroupAnnotations = 33424;
inline constexpr int kGroupHistory = 33425;
inline constexpr int kGroupTurnRotate = 33426;

// Menu resources.
inline constexpr int kFrameMenu = 128;
inline constexpr int kInternalCommandTexts = 129;
inline constexpr int kZoomMenu = 143;
inline constexpr int kPageTurnMenu = 147;
inline constexpr int kRotateMenu = 151;
inline constexpr int kFindOptionsMenu = 153;
inline constexpr int kZoomToolsMenu = 155;
inline constexpr int kTalkMenu = 211;

// Tool-bar resources.
inline constexpr int kFindToolBar = 132;
inline constexpr int kMainToolBar = 175;
inline constexpr int kExtraToolBar = 170;

}  // namespace velto::app::frame_id

// The texts of the frame's string table.
namespace velto::app::frame_text {

inline constexpr int kFindNothing = 58;
inline constexpr int kFindNothingCaption = 59;
inline constexpr int kUpdateAddress = 504;
inline constexpr int kManualFile = 1010;
inline constexpr int kManualTitle = 1011;
inline constexpr int kStandardBar = 2502;
inline constexpr int kFindBarTitle = 2506;
inline constexpr int kFindButton = 2507;
inline constexpr int kCollapseTip = 61186;

}  // namespace velto::app::frame_text
