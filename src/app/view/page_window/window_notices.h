#pragma once

#include "app/view/page_window/fit_kind.h"

class CPDFBook;
class NotifyArg;
class PageWindowBase;
struct CPageViewInfo;

// What the main view and the full-screen window do alike with some of the book's notifications.

// The tool that a notification hands over becomes the window's, unless it has the current tool's id: then the
// current tool stays.
void TakeHandedOverTool(PageWindowBase& window, const NotifyArg& arg);
// A download's progress, as the notification's text or else its number, goes to the book's progress window.
void ShowDownloadProgress(CPDFBook& book, const NotifyArg& arg);
// A view record that stored a fit gives the window that fit again.
void TakeRecordedFit(const CPageViewInfo& info, FitKind& fit);
// Tells the frame and the layers of the page a destination went to. `keepPosition` is set meanwhile, so that the
// window's own handling of the page change keeps the destination's position.
void ReportDestinationPage(CPDFBook& book, int page, bool& keepPosition);
