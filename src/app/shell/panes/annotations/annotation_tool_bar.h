#pragma once

#include <QString>

class CTalkClient;
class CVeltoAnnotManager;
class CVeltoAnnotation;
class QWidget;

namespace velto::toolkit {
class CExtToolControlBar;
}

namespace velto::app {

// The menu of talk commands that drops down from the frame's talk-server button.
inline constexpr int kTalkServerMenu = 211;

// Puts the talk-server button, after a separator, at the end of the bar while the document's notes have a server,
// with the talk commands as its drop-down, and takes both away again when they have none (or there are no notes).
void UpdateTalkServerButton(toolkit::CExtToolControlBar& bar, const CTalkClient* notes);

// The tool command that makes annotations of the type (the typewriter for type 10 with variant 1 is asked for
// apart); 0 for a type without a tool.
int ToolCommandOfType(int type, int variant = 0);

// The annotation kind buttons of the frame's tool bar show the colour of their kind's default style as a bar along
// their picture's lower edge. Colours the picture of the default's kind in the profile and repaints window (null:
// none); false when the kind has no button picture there.
bool TintToolIcon(const CVeltoAnnotation& defaultStyle, QWidget* window, const QString& profile = {});
// The same for the defaults of every kind the manager keeps. The number of pictures coloured.
int TintAllToolIcons(QWidget* window, CVeltoAnnotManager& manager, const QString& profile = {});

}  // namespace velto::app
