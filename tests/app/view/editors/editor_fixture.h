#pragma once

#include <QApplication>
#include <QTest>
#include <memory>

#include "../view_fixture.h"
#include "app/view/editors/tb_edit.h"
#include "book/core/notify/book_notification.h"
#include "editor_fonts.h"

namespace editortest {

// A real page view on the screen, with editors opened over it the way the layers open them.
class EditorHost {
 public:
  explicit EditorHost(QSize size = {800, 600}) : view_(viewtest::wordPages(1, 400, 300), 1, size) {
    viewtest::settle();
    QWidget* window = view_.view().widget()->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window);
  }

  viewtest::ShownView& view() { return view_; }
  QWidget* pageWindow() { return view_.view().widget(); }
  int closedCount() const {
    return const_cast<viewtest::ShownView&>(view_).host().count(BookNotification::kEditorClosed);
  }

  // Sets an editor up in the owners' order and gives it the focus.
  template <class Editor>
  void open(Editor& edit, std::uint32_t flags, QRect device, EdgeRect layout, int rotation = 0,
            const QString& text = {}) {
    edit.SetText(QString());
    edit.SetFlags(flags);
    edit.SetLayoutRect(layout.left, layout.top, layout.right, layout.bottom);
    edit.SetDeviceRect(device);
    edit.SetRotation(rotation);
    edit.SetText(text);
    edit.show();
    edit.setFocus(Qt::OtherFocusReason);
    viewtest::settle();
  }

 private:
  viewtest::ShownView view_;
};

}  // namespace editortest
