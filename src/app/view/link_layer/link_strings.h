#pragma once

#include <QString>

// A string of the link layer from the language's resources, or the program's own text when they lack it.
QString LinkLayerString(int id);
