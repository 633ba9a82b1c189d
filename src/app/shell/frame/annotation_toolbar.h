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

// Reviewer items run from 32950; 32999 is "All Types", so at most 49 names fit.
inline constexpr int kMaxReviewerItems = 49;

// Gives button 32946 the frame menu's popup that holds the reviewer filter as its drop-down. False without the
// button or the menu.
bool AttachAnnotationsMenu(toolkit::CExtToolControlBar& bar);
// The names the reviewer items stand for: the talk server's users when the client is enabled and has any, else the
// authors of the document's annotations.
QStringList ReviewerNames(CVeltoAnnotManager* manager, CTalkClient* client);
// Puts the names after "All Reviewers" in the menu's reviewer submenu, replacing what was there, and gives the
// profile's reviewer commands the names as their texts. Nothing unless the submenu starts with "All Reviewers".
void FillReviewerMenu(QMenu& menu, const QString& profile, const QStringList& names);
// The reviewer submenu of button 32946's drop-down, filled from the book's manager and talk client.
void FillReviewerButtonMenu(toolkit::CExtToolControlBar& bar, const QString& profile, CVeltoAnnotManager* manager,
                            CTalkClient* client);
// Lists the talk client's classes in every "Add Talk" submenu of the menu (the submenus that start with the first
// class's command) each time one opens, each class under its command 33037 + its index.
void ListTalkClassesOnShow(QMenu& menu, const QString& profile, const std::function<CTalkClient*()>& client);
// Adds the talk server's button with the talk menu while the client is enabled, and takes it away otherwise.
void UpdateTalkServerButton(toolkit::CExtToolControlBar& bar, CTalkClient* client);

}  // namespace velto::app
