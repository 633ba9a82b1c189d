#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <algorithm>
#include <optional>

#include "app/shell/about/about_dialog.h"
#include "toolkit/core/dialog/res_dlg.h"
#include "toolkit/core/resource/resource_types.h"

namespace {

std::optional<std::vector<std::pair<int, QString>>> readTable(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return velto::toolkit::parseStrings(QString::fromUtf8(file.readAll()), error);
}

QString textOf(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  return {};
}

}  // namespace

// A string file that does not read (an unregistered name, a broken quote) drops every text in it, an id that
// Korean lacks shows its English text under "/lang:kor", and an id written twice keeps only its first text: every
// compiled-in table reads in both languages, each English text has its Korean one, and no English id repeats.
TEST(StringTables, EveryEnglishTextHasAKoreanOne) {
  const QStringList files = QDir(":/velto/en/strings").entryList({"*.strings"}, QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty());
  QSet<int> englishIds;
  for (const QString& name : files) {
    QString error;
    const auto english = readTable(":/velto/en/strings/" + name, &error);
    ASSERT_TRUE(english) << name.toStdString() << ": " << error.toStdString();
    const auto korean = readTable(":/velto/ko/strings/" + name, &error);
    ASSERT_TRUE(korean) << name.toStdString() << ": " << error.toStdString();
    QSet<int> koreanIds;
    for (const auto& [id, text] : *korean) koreanIds.insert(id);
    for (const auto& [id, text] : *english) {
      EXPECT_TRUE(koreanIds.contains(id)) << name.toStdString() << " " << id << " " << text.toStdString();
      EXPECT_FALSE(englishIds.contains(id)) << name.toStdString() << " repeats " << id;
      englishIds.insert(id);
    }
  }
}

namespace {

using velto::toolkit::MenuEntry;

// What must match between the two languages of one resource file: its ids in order, with the kind of each entry.
using Shape = std::optional<QStringList>;

void addMenuShape(const std::vector<MenuEntry>& entries, QStringList& shape) {
  for (const MenuEntry& entry : entries) {
    switch (entry.kind) {
      case MenuEntry::Kind::kItem:
        shape << QStringLiteral("item %1").arg(entry.id);
        break;
      case MenuEntry::Kind::kSeparator:
        shape << QStringLiteral("separator");
        break;
      case MenuEntry::Kind::kPopup:
        shape << QStringLiteral("popup");
        addMenuShape(entry.children, shape);
        shape << QStringLiteral("end");
        break;
    }
  }
}

Shape menuShape(const QString& text, QString* error) {
  const auto menu = velto::toolkit::parseMenu(text, error);
  if (!menu) return std::nullopt;
  QStringList shape;
  addMenuShape(menu->entries, shape);
  return shape;
}

Shape dialogShape(const QString& text, QString* error) {
  const auto dialog = velto::toolkit::parseDialog(text, error);
  if (!dialog) return std::nullopt;
  QStringList shape;
  for (const auto& control : dialog->controls) shape << control.kind + QStringLiteral(" %1").arg(control.id);
  for (const auto& items : dialog->items)
    shape << QStringLiteral("items %1 (%2)").arg(items.id).arg(items.texts.size());
  return shape;
}

// A string table's order is free; its ids are not.
Shape stringShape(const QString& text, QString* error) {
  const auto table = velto::toolkit::parseStrings(text, error);
  if (!table) return std::nullopt;
  QStringList shape;
  for (const auto& [id, entry] : *table) shape << QString::number(id);
  shape.sort();
  return shape;
}

Shape readShape(const QString& path, Shape (*parse)(const QString&, QString*), QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("missing");
    return std::nullopt;
  }
  return parse(QString::fromUtf8(file.readAll()), error);
}

}  // namespace

// Under "/lang:kor" a menu, dialog or string file that Korean lacks shows in English, and one whose ids differ
// shows a Korean window with an English item, a control without its text or a text that English never had.
TEST(StringTables, EveryMenuDialogAndStringFileHasBothLanguagesWithTheSameIds) {
  struct Row {
    const char* folder;
    Shape (*shape)(const QString&, QString*);
  };
  // The program names the about box's controls as it starts.
  CAboutDlg::RegisterNames();
  for (const Row& row : {Row{"menus", menuShape}, Row{"dialogs", dialogShape}, Row{"strings", stringShape}}) {
    SCOPED_TRACE(row.folder);
    const QString english = QStringLiteral(":/velto/en/") + row.folder;
    const QString korean = QStringLiteral(":/velto/ko/") + row.folder;
    const QStringList files = QDir(english).entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(QDir(korean).entryList(QDir::Files, QDir::Name).join(' ').toStdString(), files.join(' ').toStdString());
    for (const QString& name : files) {
      SCOPED_TRACE(name.toStdString());
      QString error;
      const Shape inEnglish = readShape(english + '/' + name, row.shape, &error);
      ASSERT_TRUE(inEnglish) << error.toStdString();
      const Shape inKorean = readShape(korean + '/' + name, row.shape, &error);
      ASSERT_TRUE(inKorean) << error.toStdString();
      EXPECT_EQ(inKorean->join('\n').toStdString(), inEnglish->join('\n').toStdString());
    }
  }
}

namespace {

// The letter after a menu text's "&" (a doubled "&&" is a plain ampersand), upper-cased; null without one.
QChar mnemonicOf(QString text) {
  text.replace(QStringLiteral("&&"), QString());
  const qsizetype at = text.indexOf(u'&');
  return at >= 0 && at + 1 < text.size() ? text[at + 1].toUpper() : QChar();
}

// The texts, at every level of these entries, whose letter an earlier entry of the same level already has. Digits
// are left out: the seven zoom percentages have but five digits between them.
void addSharedMnemonics(const std::vector<MenuEntry>& entries, QStringList& shared) {
  QSet<QChar> taken;
  for (const MenuEntry& entry : entries) {
    const QChar letter = mnemonicOf(entry.text);
    if (letter.isLetter() && taken.contains(letter)) shared << entry.text;
    taken.insert(letter);
    addSharedMnemonics(entry.children, shared);
  }
}

}  // namespace

// Two entries of one menu with the same underlined letter make Alt and that letter step between them instead of
// choosing one (the View menu's "Side Panes", "Fit Page" and "Auto Play" all took P; the Window menu's "Minimize"
// and "Normal Window" took N, and the skin's menu, which borrows the latter's text, clashed with "Open" in Korean;
// the Tools menu's "Painting Tool" and "Reset Page" took P, "Page Editing" and "Preferences" E): in both languages
// every level of the main menu's View, Tools and Window menus has a letter for each entry of its own. The Forms
// menu's "&Check Answers" and "&Clear Answers" keep their common letter in English, as the texts stand.
TEST(MenuTexts, EveryEntryOfTheViewToolsAndWindowMenusHasItsOwnLetter) {
  constexpr int kFitPage = 32779;
  constexpr int kHandTool = 32842;
  constexpr int kNormalWindow = 32920;
  const QStringList kept = {"&Clear Answers"};
  for (const QString language : {"en", "ko"}) {
    SCOPED_TRACE(language.toStdString());
    QFile file(":/velto/" + language + "/menus/128.menu");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const auto menu = velto::toolkit::parseMenu(QString::fromUtf8(file.readAll()), &error);
    ASSERT_TRUE(menu) << error.toStdString();
    for (const int member : {kFitPage, kHandTool, kNormalWindow}) {
      const auto popup = std::find_if(menu->entries.begin(), menu->entries.end(), [member](const MenuEntry& entry) {
        return std::any_of(entry.children.begin(), entry.children.end(),
                           [member](const MenuEntry& item) { return item.id == member; });
      });
      ASSERT_NE(popup, menu->entries.end()) << member;
      QStringList shared;
      addSharedMnemonics(popup->children, shared);
      for (const QString& text : kept) shared.removeAll(text);
      EXPECT_TRUE(shared.isEmpty()) << shared.join(", ").toStdString();
    }
  }
}

// A dialog that Korean lacks shows its English template under "/lang:kor", and a text longer than its place used to
// widen its control under the one beside it (the talker's "Phone number:" showed as "Phone num"): every compiled-in
// dialog reads in both languages, and built in either, each text has its room inside the dialog and runs into no
// other control.
TEST(DialogTemplates, EveryDialogHasAKoreanOneAndEveryTextItsRoom) {
  CAboutDlg::RegisterNames();
  const QStringList files = QDir(":/velto/en/dialogs").entryList({"*.dialog"}, QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    for (const QString language : {"en", "ko"}) {
      QFile file(":/velto/" + language + "/dialogs/" + name);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << language.toStdString() << " lacks " << name.toStdString();
      QString error;
      const auto dialogTemplate = velto::toolkit::parseDialog(QString::fromUtf8(file.readAll()), &error);
      ASSERT_TRUE(dialogTemplate) << name.toStdString() << ": " << error.toStdString();
      velto::toolkit::CExtResDlg dialog;
      ASSERT_TRUE(dialog.CreateIndirect(*dialogTemplate));
      // The controls come in the template's order; two that its places already overlap are left as they are.
      QList<QWidget*> controls;
      for (QWidget* child : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->property("controlId").isNull()) controls.push_back(child);
      ASSERT_EQ(controls.size(), static_cast<qsizetype>(dialogTemplate->controls.size())) << name.toStdString();
      const auto place = [&](qsizetype i) {
        const velto::toolkit::DialogControl& c = dialogTemplate->controls[static_cast<std::size_t>(i)];
        return QRect(c.x, c.y, c.width, c.height);
      };
      for (qsizetype i = 0; i < controls.size(); ++i) {
        const QWidget* control = controls[i];
        const QString text = textOf(control).remove('&');
        if (text.trimmed().isEmpty()) continue;
        const std::string where = language.toStdString() + "/" + name.toStdString() + " \"" + text.toStdString() + "\"";
        EXPECT_GE(control->width(), control->fontMetrics().horizontalAdvance(text)) << where;
        const int id = control->property("controlId").toInt();
        if (id == velto::toolkit::CExtResDlg::kIdOk || id == velto::toolkit::CExtResDlg::kIdCancel) {
          EXPECT_LE(control->geometry().right(), dialog.width() - 1) << where << " reaches past the dialog";
        }
        for (qsizetype j = 0; j < controls.size(); ++j) {
          if (j == i || place(i).intersects(place(j))) continue;
          EXPECT_FALSE(control->geometry().intersects(controls[j]->geometry())) << where << " runs into another";
        }
      }
    }
  }
}
