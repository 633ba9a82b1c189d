#pragma once

// A player kept in a library of its own beside the program, so that its toolkit is loaded with the first clip that
// needs it and not at start-up. Answers the library's entry function, or null when the library or the function is
// missing. The library stays loaded for the program's life. GUI thread only.
void* ResolvePlayerModuleEntry(const char* fileName, const char* entryName);
