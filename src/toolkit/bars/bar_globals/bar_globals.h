#pragma once

#include <QString>
#include <memory>
#include <vector>

class QWidget;

namespace velto::toolkit {

// The process-wide docking style: -1 follows the theme, 0 the 2002/2003 style, 1 the 2005 style.
int theDockingStyle();
void SetDockingStyle(int style);

// Runs one step of the thread's idle work: step 0 carries out pending command updates and posted events, step 1
// deletes what asked to be deleted. True while there is a further step to run; false without an application.
bool stat_RunThreadIdle(int count);

// Closes and deletes every window of the list and empties it.
void stat_DestroyAndDeleteWindows(std::vector<std::unique_ptr<QWidget>>& windows);

// The frame's own bar ids.
inline constexpr int kStatusBarId = 0xE801;
inline constexpr int kDockBarTop = 0xE81B;
inline constexpr int kDockBarLeft = 0xE81C;
inline constexpr int kDockBarRight = 0xE81D;
inline constexpr int kDockBarBottom = 0xE81E;

// The id a bar was made with, kept on the widget; 0 for a widget that is no toolkit bar.
int BarId(const QWidget* bar);
void SetBarId(QWidget* bar, int id);
// The bar of a frame with an id, or null.
QWidget* FindBar(const QWidget* frame, int id);

}  // namespace velto::toolkit
