#pragma once

#include <QString>

#include "app/view/annotation_tools/annot_creator.h"

// The tools whose annotation carries a file the user picks: once one is made the hand tool is current again. A
// file that cannot be read makes nothing, and the user is told so.
class CToolAnnotFileBase : public CToolAnnotCreator {
 protected:
  using CToolAnnotCreator::CToolAnnotCreator;

  // The chosen file, or empty when the user cancelled. filter: the dialog's filter text.
  QString askFile(const QString& filter) const;
  void reportUnreadable(const QString& path) const;
  // After a made annotation the user goes on reading.
  void returnToHand() const;
};

// A picture from an image file, in the dragged rectangle.
class CToolAnnotStamp : public CToolAnnotFileBase {
 public:
  CToolAnnotStamp(CPDFBook* book, PageWindow* owner, QString subject = {});

  bool OnLButtonDown(const ViewMouse& mouse) override;

 private:
  QString subject_;
};

// A file embedded in the document behind a 10-point icon at the press point.
class CToolAnnotFileAttach : public CToolAnnotFileBase {
 public:
  static constexpr double kIconPoints = 10;

  CToolAnnotFileAttach(CPDFBook* book, PageWindow* owner);

  bool OnLButtonDown(const ViewMouse& mouse) override;
};
