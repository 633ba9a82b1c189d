#pragma once

// The kinds of book, fixed for the book's life by the type text it was created with.
namespace book_type {
// The program's own documents and the media player's PDF clips: quizzes, a plain spill file, annotations loaded
// page by page.
inline constexpr const char* kReader = "VEVIRODEZ_EZURUV";
// Quizzes and a plain spill file, all annotations loaded at open.
inline constexpr const char* kPlayer = "VELTOBOOK_LUMRA";
}  // namespace book_type
