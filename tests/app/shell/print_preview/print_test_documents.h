#pragma once

#include <QRgb>
#include <QSize>
#include <string>
#include <vector>

// Documents for the print tests: each page red all over with a blue square in its top-left corner, so that a
// drawing shows where the page went and which way up.
namespace printtest {

std::string colouredPages(const std::vector<QSize>& pagePoints);

// Near in each channel, as rendering smooths edges.
bool near(QRgb pixel, QRgb expected);

}  // namespace printtest
