#pragma once

#include <map>

#include "app/view/page_view/sorvik_view.h"
#include "platform/command/command_router.h"

// The main view's own commands, with their enabling and check marks: navigation, zoom and fits, view modes,
// rotation, page turning, the slide show, tools, edit commands for the layers, find options, history and saving a
// copy. They run after the layers and the tool had their chance. GUI thread only.
class ViewCommands : public velto::platform::CommandHandlers {
 public:
  explicit ViewCommands(CSorvikView& view);

  // The command chooses the tool that the factory builds, and is checked while that tool is current.
  void setToolFactory(int command, CSorvikView::ToolFactory factory);

  // The zoom step up or down, with the fit that it lands on checked.
  void zoomStep(bool zoomIn);
  // Fit page, width or height; choosing the current fit again returns to an explicit zoom.
  void fitCommand(FitKind kind);
  void viewModeCommand(int mode);
  void saveCopy();
  void showDocumentProperties();
  // Runs the preferences dialog; after OK the book and the window show the new preferences.
  void editPreferences();
  void selectAllText();

 private:
  void addNavigation();
  void addZoom();
  void addModes();
  void addPageTurning();
  void addTools();
  void addEditing();
  void addFindAndWindow();
  void addDialogs();
  void addFullScreen();
  void addSkinAliases();
  void chooseTool(int command);
  bool bookOpen() const;
  CPDFBook* book() const;

  CSorvikView& view_;
  std::map<int, CSorvikView::ToolFactory> toolFactories_;
};
