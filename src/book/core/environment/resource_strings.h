#pragma once

#include <QString>

// The text of a string resource in the user's language, as the program installed it; empty when it has none for
// the id.
QString LoadResString(int id);

// The program's version as "major,minor,build,revision", the form the about box and the update check read; empty
// when the program has not given itself a version.
QString GetModuleVersionText();
