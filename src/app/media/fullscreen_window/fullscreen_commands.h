#pragma once

#include "app/view/page_window/fit_kind.h"
#include "platform/command/command_router.h"

class CFullScreenWnd;
class CLayerWidget;
class CPDFBook;

// The full-screen window's own commands, with their enabling and check marks: tools, zoom and fits relative to the
// page, view modes, rotation, page turning, the slide show, scrolling, deselecting, the dialogs, saving in place and
// the auto-play box. They run after the layers declined them; the tool never sees them. GUI thread only.
class FullScreenCommands : public velto::platform::CommandHandlers {
 public:
  explicit FullScreenCommands(CFullScreenWnd& window);

  void zoomStep(bool zoomIn);
  // Percentages of the zoom that fits the whole page: 100 fits the page.
  void relativeZoom(int percent);
  // Choosing the current fit again only clears the fit; the zoom stays.
  void fitToggle(FitKind kind);
  void viewModeCommand(int mode);
  void deselect();
  void editPreferences();
  void save();

 private:
  void addTools();
  void addZoom();
  void addNavigation();
  void addModes();
  void addPageTurning();
  void addEditing();
  void addWindowAndDocument();
  bool bookOpen() const;
  CPDFBook* book() const;
  // The form fields' layer, whose open editor may hold typed text.
  CLayerWidget* fieldLayer() const;
  bool canSave() const;

  CFullScreenWnd& window_;
};
