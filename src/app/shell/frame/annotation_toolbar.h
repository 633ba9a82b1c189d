#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class CTalkClient;
class CVeltoAnnotManager;
class QMenu;

namespace velto::toolkit {
class CExtToolControlBar;
}

namespace velto::app {

// The annotation buttons of the standard tool bar: "Show/Hide Annotations" with the Annotations menu as its
// drop-down, whose reviewer submenu lists who wrote the document's annotations, and the talk server's button.

// Gives button 32946 the frame menu's popup that holds the reviewer filter as its drop-down. False without the
// button or the menu.
bool AttachAnnotationsMenu(toolkit::CExtToolControlBar& bar);
// The reviewer submenu of button 32946's drop-down, filled from the book's manager and talk client.
void FillReviewerButtonMenu(toolkit::CExtToolControlBar& bar, const QString& profile, const CVeltoAnnotManager& manager,
                            CTalkClient* client);
// Lists the talk client's classes in every "Add Talk" submenu of the menu (the submenus that start with the first
// class's command) each time one opens, each class under its command 33037 + its index.
void ListTalkClassesOnShow(QMenu& menu, const QString& profile, const std::function<CTalkClient*()>& client);

}  // namespace velto::app
