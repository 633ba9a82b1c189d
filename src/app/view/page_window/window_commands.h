#pragma once

#include "platform/command/command_router.h"

class PageWindowBase;

// The commands that the tables of both page windows carry out alike, added to a window's own table.

// Previous, next, first and last page, each enabled while the book can take that step; the window takes the focus
// first. onlyWhileEnabled: a disabled window neither steps nor offers the steps.
void AddPageStepCommands(velto::platform::CommandHandlers& table, PageWindowBase& window, bool onlyWhileEnabled);
// The page-turn directions (automatic, horizontal, vertical), each checked while the book turns that way; choosing
// one lays the window out again.
void AddTurnDirectionCommands(velto::platform::CommandHandlers& table, PageWindowBase& window);
// The slide show, started and stopped by one command, checked while it runs.
void AddSlideShowCommand(velto::platform::CommandHandlers& table, PageWindowBase& window);
// Runs the preferences dialog over the window. After OK the frame shows the bookmark tags or hides them as they say,
// and the book takes its initial layout again at the current page, with the new background colour. False when the
// user cancelled.
bool RunPreferencesDialog(PageWindowBase& window);
