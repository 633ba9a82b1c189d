#pragma once

#include <QString>

class BookWindow;

// Which page window shows which document, so that a document asked for again is shown where it already is. A file
// is known by its device and inode, so two paths to one file find the same window. A user's windows all live in one
// process (a second start hands its files to the first), so the list is the process's own.
//
// Threads: any; one mutex guards the list.
namespace open_file_list {

void Register(const QString& path, BookWindow* window);
void Unregister(const QString& path);
// The window that shows the file; null when none does or the window has closed since.
BookWindow* Find(const QString& path);
// A page window that closes leaves the list, whatever it showed.
void ForgetWindow(const BookWindow* window);

}  // namespace open_file_list

// The names by which the book and the action executor use the list.
BookWindow* FindWindowShowingFile(const QString& path);
void UnregisterOpenFile(const QString& path);
