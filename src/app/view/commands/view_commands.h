#pragma once

// The commands of the page view, shared by menus, tool bars, shortcuts and the skinned tool windows.
namespace view_command {

// Navigation
inline constexpr int kPreviousPage = 32771;
inline constexpr int kNextPage = 32772;
inline constexpr int kFirstPage = 32796;
inline constexpr int kLastPage = 32797;
inline constexpr int kForward = 32829;
inline constexpr int kBack = 32831;
// Scrolling by 20 pixels, or a page where the window does not scroll that way.
inline constexpr int kScrollLeft = 32780;
inline constexpr int kScrollRight = 32781;
inline constexpr int kScrollUp = 32782;
inline constexpr int kScrollDown = 32783;

// Zoom
inline constexpr int kZoom25 = 32773;
inline constexpr int kZoom50 = 32774;
inline constexpr int kZoom100 = 32775;
inline constexpr int kZoom125 = 32776;
inline constexpr int kZoom150 = 32777;
inline constexpr int kZoom200 = 32778;
inline constexpr int kZoom400 = 32785;
inline constexpr int kZoomIn = 32786;
inline constexpr int kZoomOut = 32787;
inline constexpr int kFitPage = 32779;
inline constexpr int kFitWidth = 32823;
inline constexpr int kFitHeight = 32851;

// View modes, rotation and page turning
inline constexpr int kSinglePage = 32803;
inline constexpr int kTwoPages = 32804;
inline constexpr int kOneColumn = 32859;
inline constexpr int kTwoColumns = 32860;
inline constexpr int kRotateClockwise = 32814;
inline constexpr int kRotateCounterClockwise = 32815;
inline constexpr int kPageTurnAnimation = 32813;
inline constexpr int kNoPageTurnAnimation = 32836;
inline constexpr int kAutomaticTurnDirection = 32839;
inline constexpr int kHorizontalTurn = 32837;
inline constexpr int kVerticalTurn = 32838;
inline constexpr int kFirstPageAlone = 33770;
inline constexpr int kRightToLeft = 33772;
inline constexpr int kSlideShow = 32818;
// Reads the article threads bead by bead (the article layer), or leaves that back to the mode it came from.
inline constexpr int kReadArticle = 33797;

// Tools
inline constexpr int kZoomInTool = 32826;
inline constexpr int kZoomOutTool = 32827;
inline constexpr int kTextSelectTool = 32840;
inline constexpr int kHandTool = 32842;
// Selects, moves, resizes and deletes links.
inline constexpr int kLinkEditTool = 33445;
// The painting tool's id, which keeps page turning by drag alive like the hand.
inline constexpr int kPaintTool = 39910;

// Editing
inline constexpr int kCopy = 57634;
inline constexpr int kPaste = 57637;
inline constexpr int kSelectAll = 57642;
inline constexpr int kDeselect = 57632;
inline constexpr int kDelete = 32938;
inline constexpr int kEscape = 32912;

// Find options
inline constexpr int kFindMatchCase = 32868;
inline constexpr int kFindWholeWords = 32869;

// The window and the document
inline constexpr int kRefresh = 32822;
inline constexpr int kDirectDrawing = 32820;
inline constexpr int kUsePageCache = 32821;
inline constexpr int kSaveCopy = 57611;
// The dialogs of the document's properties and of the program's preferences.
inline constexpr int kDocumentProperties = 32887;
inline constexpr int kPreferences = 32890;
// They only tell the view's layers that an in-place editor took or lost the focus.
inline constexpr int kEditorFocusNotice = 33325;
inline constexpr int kEditorBlurNotice = 33326;
// The pages on the whole screen, and back; the box that plays a page's clips one after another.
inline constexpr int kFullScreen = 32800;
inline constexpr int kReturn = 32854;
inline constexpr int kAutoPlayBox = 33773;

// The skinned tool windows' own numbers for some of the commands above; each behaves as the one it stands for.
struct Alias {
  int id;
  int command;
};
inline constexpr Alias kSkinAliases[] = {
    {304, kHandTool},  {305, kTextSelectTool}, {306, kZoomInTool},        {307, kZoomOut},         {309, kZoomIn},
    {310, kFitPage},   {311, kFitWidth},       {312, kFirstPage},         {313, kPreviousPage},    {314, kNextPage},
    {315, kLastPage},  {317, kBack},           {318, kForward},           {319, kSinglePage},      {320, kTwoPages},
    {321, kOneColumn}, {322, kTwoColumns},     {323, kPageTurnAnimation}, {324, kRotateClockwise},
};

}  // namespace view_command

// The context menus the view shows for its tools.
namespace view_menu {
inline constexpr int kZoomTools = 143;
inline constexpr int kOtherTools = 145;
inline constexpr int kTextTool = 146;
inline constexpr int kSkin = 158;
}  // namespace view_menu
