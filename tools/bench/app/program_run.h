#pragma once

#include <QString>

// The measured side of the application benchmark: the real program (its application object, main frame, view and
// document) in this process, with a clock on every paint of the page view and on the gaps of the event loop. Each
// run prints its figures as "name value" lines on standard output, one run per process so that no run inherits
// another's caches.
namespace appbench {

// An empty main window: "shown" once its first paint is done.
int runEmptyWindow(int argc, char** argv);
// The program opening the file: "painted" once a paint of the view has shown the current page in full, every tile
// of it that the window shows drawn from its image at the current zoom; then "media_libraries", how many of the
// libraries that play sound, video and web pages it holds by then.
int runStart(int argc, char** argv, const QString& file);
// Wheel scrolling in one-column mode, then Ctrl+wheel zooming in and out, in a 1920 x 1080 frame: for each of the
// two, "_paints", "_slow" (16 ms or longer) and "_worst"; then "zoom_gap", the longest time the event loop did not
// come round while zooming, and "gap", the same since the first full paint, in milliseconds.
int runScroll(int argc, char** argv, const QString& file);
// Turns through the pages, each painted in full: "rss" afterwards in MiB, then "idle" processor milliseconds over
// a few quiet seconds.
int runPaging(int argc, char** argv, const QString& file, int pages);
// Opens and closes the file again and again: "rss_early" after the first tenth, "rss_half" after half and
// "rss_late" after the last, in MiB.
int runReopen(int argc, char** argv, const QString& file, int cycles);

// Full screen on page 5, measured against its yardstick: "relayout", the main window growing to the screen's size and
// the view painting the page in full at that size, then "fullscreen", from the command to the full-screen window's
// first full paint of the page; in milliseconds.
int runFullScreen(int argc, char** argv, const QString& file);

}  // namespace appbench
