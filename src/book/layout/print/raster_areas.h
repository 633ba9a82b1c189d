#pragma once

#include <QRect>
#include <vector>

// The areas that a vector pass over a printed page leaves to images, regrouped so that areas lying in one another are
// rendered once: a group of several areas gives its bounding box followed by its members, a lone area itself. Nine
// groups or more become one area, the union of all.
std::vector<QRect> GroupRasterAreas(const std::vector<QRect>& areas);
