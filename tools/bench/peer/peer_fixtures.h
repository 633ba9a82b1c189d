#pragma once

#include <filesystem>

// Documents of the kinds that were slower than mutool, made at run time (never copied from a corpus).
namespace peer {

// A damaged file: one object stream of 65,000 objects, whose cross-reference stream gives every packed object the
// slot after its own, so that the catalog cannot be read and the table is rebuilt by scanning.
void writeDamagedObjectStream(const std::filesystem::path& path);
// A page with two photographs of 2,500 x 1,750 pixels, each drawn at a third of its size.
void writeLargeImagesDrawnSmall(const std::filesystem::path& path);
// A page of 7,000 rectangles stroked 0.576 pt wide (1.2 pixels at 150 dpi), as the rules of a large table.
void writeThinStrokes(const std::filesystem::path& path);
// One page of text and rules in a 500-page form: what a one-page render costs beyond the page itself.
void writeOnePageOfForm(const std::filesystem::path& path);
// A 1,000-page document whose dictionaries all live in object streams, for the full save.
void writeObjectStreamBook(const std::filesystem::path& path);

}  // namespace peer
