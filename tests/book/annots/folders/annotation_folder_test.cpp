/*
 * Checks that the annotation folder is created below a given documents path, that asking again
 * yields the same path, and that failure gives an empty string.
 */
#include "book/annots/folders/annotation_folder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

TEST(AnnotationFolder, MadeUnderTheDocumentsFolderAndFoundAgain) {
  QTemporaryDir documents;
  const QString folder = GetAnnotationFolderIn(documents.path() + "/Documents");
  EXPECT_EQ(folder, documents.path() + "/Documents/" + kAnnotationProfileFolder + "/Annotation");
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(GetAnnotationFolderIn(documents.path() + "/Documents"), folder);
}

TEST(AnnotationFolder, EmptyWhenAFileStandsInTheWay) {
  QTemporaryDir documents;
  // A plain file takes the name the profile folder needs, so no directory can be made there.
  QFile blocker(documents.path() + "/" + kAnnotationProfileFolder);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_TRUE(GetAnnotationFolderIn(documents.path()).isEmpty());
  EXPECT_TRUE(GetAnnotationFolderIn({}).isEmpty());
}

}  // namespace
