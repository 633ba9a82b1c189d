// The property dialogs' columns as the user reads them: every name and every value whole, the dialog widened where
// its first size would cut one.
#include <gtest/gtest.h>

#include <QScreen>

#include "app/shell/property_dialogs/annotation/annotation_info_dlg.h"
#include "book/annots/objects/annot_manager.h"
#include "property_dialog_support.h"

namespace {

using namespace propertytest;

// Runs over the kinds with many rows, since each kind has its own set of names to fit.
TEST(PropertyColumns, EveryKindsAnnotationPropertiesShowWholeOnBothTabs) {
  for (const int kind : {annot_type::kRedaction, annot_type::kLine, annot_type::kFreeText, annot_type::kRectangle}) {
    std::unique_ptr<CVeltoAnnotation> annotation(CVeltoAnnotManager::CreateAnnotation(kind));
    ASSERT_NE(annotation, nullptr) << kind;
    // Long texts are put in before Create, so the dialog has them when it works out its width.
    annotation->author = QStringLiteral("A Reviewer With A Name Of Some Length");
    annotation->subject = QStringLiteral("A subject that says what the mark is for");
    CAnnotationInfoDlg dialog;
    dialog.annotation = annotation.get();
    ASSERT_TRUE(dialog.Create(QString::fromLatin1(CAnnotationInfoDlg::kTemplate)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (int tab = 0; tab < dialog.storeCount(); ++tab) {
      // cutText measures the visible view, so each tab has to be brought up before its rows can be
      // checked.
      dialog.tabs()->SelectionSet(tab);
      ASSERT_EQ(dialog.grid()->GetStore(), dialog.store(tab));
      EXPECT_EQ(cutText(*dialog.grid()), QString()) << "kind " << kind << ", tab " << tab;
    }
    // Widening for long texts has a limit: the dialog may not become wider than the usable part of
    // its screen.
    if (const QScreen* screen = dialog.screen()) {
      EXPECT_LE(dialog.width(), screen->availableGeometry().width()) << "widened within the screen";
    }
  }
}

}  // namespace
