/*
 * Builds tree widget rows from nested note replies, depth first, each row showing one line of text
 * and carrying its reply's pointer.
 */
#include "app/view/popup_note/talk_titles.h"

#include <QRegularExpression>
#include <QTreeWidget>
#include <unordered_set>
#include <utility>

#include "book/net/notes/talk.h"

namespace {

QString stampPart(const QString& stamp, int from, int length) { return stamp.mid(from, length); }

int fillLevel(const std::vector<CTalk*>& replies, QTreeWidget& tree, QTreeWidgetItem* parent,
              std::unordered_set<const CTalk*>& seen) {
  int count = 0;
  for (CTalk* reply : replies) {
    // A null or already seen reply is skipped with its subtree, so replies that lead back to each
    // other cannot recurse forever.
    if (reply == nullptr || !seen.insert(reply).second) continue;
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
    item->setText(0, FormatTalkLine(*reply));
    // The row stores a bare pointer and owns nothing, so the reply must outlive its use.
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(reply)));
    ++count;
    count += fillLevel(reply->GetReplies(), tree, item, seen);
  }
  return count;
}

}  // namespace

QString FormatTalkLine(const CTalk& talk) {
  QString line;
  if (talk.talker) {
    const QString name = talk.talker->GetProperty(QStringLiteral("nm"));
    if (!name.isEmpty()) line += u'[' + name + QStringLiteral("] ");
  }
  const QString& stamp = talk.tstamp;
  // 202401020304 gives [2024-01-02 03:04]; a short stamp leaves its missing parts empty.
  line += QStringLiteral("[%1-%2-%3 %4:%5]")
              .arg(stampPart(stamp, 0, 4), stampPart(stamp, 4, 2), stampPart(stamp, 6, 2), stampPart(stamp, 8, 2),
                   stampPart(stamp, 10, 2));
  if (talk.GetClass() != nullptr && !talk.GetClass()->inputs.empty()) {
    const QString content = talk.GetContent();
    // Text is cut at its first line break: "one\r\ntwo" shows as "one...".
    const qsizetype end = content.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    line += u' ' + (end < 0 ? content : content.left(end) + QStringLiteral("..."));
  }
  return line;
}

int FillTalkTree(const std::vector<CTalk*>& replies, QTreeWidget& tree, QTreeWidgetItem* parent) {
  // Shared by all levels of this call but not between calls.
  std::unordered_set<const CTalk*> seen;
  return fillLevel(replies, tree, parent, seen);
}
