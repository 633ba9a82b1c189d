/*
 * Writes a temporary folder of English and Korean resource files and gives the tests its path. The
 * first call of testResourceRoot() runs makeRoot(), which registers the ids, writes the files and
 * adds the folder to the shared resource manager; later calls just return the stored path. Other
 * tests check positions, counts and texts that come from these files, so a change here has to be
 * matched there.
 */
#include "test_resources.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "toolkit/core/resource/id_names.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit::testing {

namespace {

// Makes the folders first, since QFile creates a file but not the directories above it. Opening
// with WriteOnly empties a file that already exists.
void write(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(text);
}

// Two 16 by 15 images: a blue square and a green bar, each on the transparent grey.
QImage toolBarPicture() {
  QImage image(32, 15, QImage::Format_RGB32);
  // The format carries no alpha, so transparency can only be told from this one flat colour.
  image.fill(qRgb(0xF2, 0xF2, 0xF2));
  for (int y = 2; y < 13; ++y)
    for (int x = 2; x < 14; ++x) image.setPixel(x, y, qRgb(30, 60, 200));
  // The second image starts at x 16, so the bar covers its columns 1 to 14 and rows 5 to 9.
  for (int y = 5; y < 10; ++y)
    for (int x = 17; x < 31; ++x) image.setPixel(x, y, qRgb(20, 160, 40));
  return image;
}

QString makeRoot() {
  // QTemporaryDir deletes its folder when destroyed. Being static keeps the files until the
  // program ends, while the manager may still read them.
  static QTemporaryDir dir;
  const QString root = dir.path();
  // The files below refer to commands and controls by these names, so the names must be known
  // before any of them is parsed.
  IdNames::Register("ID_FILE_OPEN", kFileOpen);
  IdNames::Register("ID_FILE_SAVE", kFileSave);
  IdNames::Register("ID_VIEW_GRID", kViewGrid);
  IdNames::Register("ID_VIEW_RULER", kViewRuler);
  IdNames::Register("IDC_TEXT", kIdText);
  IdNames::Register("IDC_MODE", kIdMode);
  IdNames::Register("IDC_LIST", kIdList);
  IdNames::Register("IDC_APPLY", kIdApply);
  IdNames::Register("IDC_LABEL", kIdLabel);

  write(root + "/en/menus/IDR_TEST.menu",
        "# The test frame's menu\n"
        "popup \"&File\"\n"
        "  item ID_FILE_OPEN \"&Open...\\tCtrl+O\"\n"
        "  item ID_FILE_SAVE \"&Save\"\n"
        "end\n"
        "popup \"&View\"\n"
        "  item ID_VIEW_GRID \"&Grid\"\n"
        "  separator\n"
        "  popup \"More\"\n"
        "    item ID_VIEW_RULER \"  &Ruler \\t Ctrl+R  \"\n"
        "  end\n"
        "end\n");
  write(root + "/ko/menus/IDR_TEST.menu",
        "popup \"파일(&F)\"\n"
        "  item ID_FILE_OPEN \"열기(&O)...\\tCtrl+O\"\n"
        "  item ID_FILE_SAVE \"저장(&S)\"\n"
        "end\n"
        "popup \"보기(&V)\"\n"
        "  item ID_VIEW_GRID \"격자(&G)\"\n"
        "end\n");
  // The 32 pixel wide picture holds two 16 pixel images for the two buttons; the separator uses
  // none.
  write(root + "/en/toolbars/IDR_TEST.toolbar",
        "bitmap IDR_TEST 16 15\nbutton ID_FILE_OPEN\nseparator\nbutton ID_VIEW_GRID\n");
  // QImage::save makes no folders, and the picture does not go through write().
  QDir().mkpath(root + "/en/bitmaps");
  toolBarPicture().save(root + "/en/bitmaps/IDR_TEST.png");
  // The order matters: a test expects ID_VIEW_GRID at index 1.
  write(root + "/en/accelerators/IDR_TEST.accel", "ID_FILE_OPEN Ctrl+O\nID_VIEW_GRID Ctrl+G\nID_FILE_SAVE Ctrl+S\n");
  write(root + "/en/strings/test.strings",
        "ID_FILE_OPEN \"Open a file\\nOpen\"\n"
        "ID_FILE_SAVE \"Save the document\"\n"
        "ID_VIEW_GRID \"Show the grid\\nLines\\nGrid\"\n"
        "ID_VIEW_RULER \"\"\n");
  // With just one Korean string, the other ids show the fallback to English.
  write(root + "/ko/strings/test.strings", "ID_FILE_OPEN \"파일을 엽니다\\n열기\"\n");
  write(root + "/en/dialogs/IDD_TEST.dialog",
        "dialog \"Find\" 320 160\n"
        "font \"MS Shell Dlg\" 9\n"
        "control label IDC_LABEL 10 12 60 20 \"Find what:\"\n"
        "control edit IDC_TEXT 0 40 100 24\n"
        "control combo IDC_MODE 10 70 120 24\n"
        "control list IDC_LIST 140 70 100 60\n"
        "control button IDC_APPLY 100 100 60 24 \"A much longer caption than the place\"\n"
        "control default IDOK 180 130 60 24 \"OK\"\n"
        "control button IDCANCEL 250 130 60 24 \"Cancel\"\n"
        "items IDC_MODE \"Forward\" \"Backward\"\n"
        "items IDC_LIST \"one\" \"two\" \"three\"\n");
  // Two rows of a label and an edit; the first label's text needs far more than its place.
  write(root + "/en/dialogs/IDD_COLUMNS.dialog",
        "dialog \"Contact\" 220 80\n"
        "control label 11 8 10 40 14 \"A label much longer than its place:\"\n"
        "control edit 12 52 8 160 16\n"
        "control label 13 8 32 40 14 \"Short\"\n"
        "control edit 14 52 30 160 16\n"
        "control default 1 52 56 64 18 \"OK\"\n"
        "control button 2 148 56 64 18 \"Cancel\"\n");
  write(root + "/ko/dialogs/IDD_TEST.dialog",
        "dialog \"찾기\" 320 160\n"
        "control label IDC_LABEL 10 12 60 20 \"찾을 내용:\"\n"
        "control default IDOK 180 130 60 24 \"확인\"\n");
  // Added last, when the folder is complete.
  CExtResourceManager::Get().AddRoot(root);
  return root;
}

}  // namespace

const QString& testResourceRoot() {
  // A local static is initialised once, so the ids are registered and the folder is added a single
  // time however many tests call this.
  static const QString root = makeRoot();
  return root;
}

}  // namespace velto::toolkit::testing
