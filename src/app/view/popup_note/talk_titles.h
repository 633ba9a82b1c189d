#pragma once

#include <QString>
#include <vector>

class CTalk;
class QTreeWidget;
class QTreeWidgetItem;

// The title of a reply in the annotation pane's reply tree: "[talker] " when the talker has a name, the time as
// "[yyyy-MM-dd HH:mm]", then, when its class has an input, a blank and the text up to its first line end, "..."
// marking a cut.
QString FormatTalkLine(const CTalk& talk);

// One item per reply under parent (the tree's top when null), appended in order with the reply as its data (the
// pointer in Qt::UserRole), each followed by its own replies; the number of items inserted. A reply met twice is
// inserted once, so a cycle ends.
int FillTalkTree(const std::vector<CTalk*>& replies, QTreeWidget& tree, QTreeWidgetItem* parent);
