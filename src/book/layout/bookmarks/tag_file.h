#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

#include "book/layout/bookmarks/page_view_info.h"

// The ".bmk" text file of personal bookmarks: "Count=N", then per bookmark its title, window size, scroll and
// centre positions, zoom, rotation, page, view mode and colour, one line each, lines ending in CR LF. Numbers are
// decimal whatever the locale.

QByteArray WriteTagFile(const std::vector<const CPageViewInfo*>& tags);

// The bookmarks of a file's bytes in file order, read as far as the lines match their patterns. An entry without a
// title line takes the title of the entry before it. Pages are not checked here.
std::vector<std::unique_ptr<CPageViewInfo>> ReadTagFile(const QByteArray& bytes);
