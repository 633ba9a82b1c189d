/*
 * Checks covers that a click hides or reveals, using a real book view and the opacity stored in
 * the document. A test writes cover stamps into an ExerciseBook, opens it in an ExerciseView,
 * clicks or sends a reset, and reads the opacity back by object number: 0 is hidden, 1 is shown.
 * Other tests look at the page's pixels, at a saved copy of the book, and at whether the page is
 * free for another thread while a message is up.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "app/view/tap_reveal_layer/tap_reveal_layer.h"
#include "book/annots/list/annot_list.h"
#include "book/core/context/book_type.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "engine/graphics/font/config/global_params.h"
#include "exercise_book.h"
#include "support/book/fake_book_prompts.h"

namespace {

using exercisetest::Box;
using exercisetest::ExerciseBook;
using exercisetest::ExerciseView;
using exercisetest::LastLayer;

// Entries of a cover that a click shows or hides; the caller adds the starting opacity, the group
// and the like. The Clicker test writes its entries out, as it needs a different action.
std::string Cover(const std::string& entries) {
  return "/Subtype /Stamp /Name /Cover /VELTO_TOGGLELAYER.ACTION /Show " + entries;
}

TEST(TapReveal, ObjectsFlipAloneInExclusiveGroupsAndInUnisonAndKeepTheirStateInTheFile) {
  ExerciseBook book(1);
  // Reserved first because the caller cover names this object in its entries before the object
  // itself is added.
  const int other = book.reserve();
  // The 999 comes back as the number of the animation notification, which is how the count below
  // picks it out.
  const int alone =
      book.add(1, {10, 250, 40, 280}, Cover("/CA 1 /NM (alone) /VELTO_TOGGLELAYER.ANIMATION 999 0 R"), "0 0 1");
  int group[3];
  for (int k = 0; k < 3; ++k) {
    group[k] = book.add(1, {60.0 + 40 * k, 250, 90.0 + 40 * k, 280},
                        Cover("/CA 0 /VELTO_TOGGLELAYER.INITIALHIDDEN 1 /VELTO_TOGGLELAYER.GROUP /ex"), "0 1 0");
  }
  const int shown =
      book.add(1, {10, 200, 40, 230},
               Cover("/CA 1 /VELTO_TOGGLELAYER.GROUP /pair /VELTO_TOGGLELAYER.GROUPTYPE /InUnison"), "1 0 0");
  const int hidden = book.add(1, {60, 200, 90, 230},
                              Cover("/CA 0 /VELTO_TOGGLELAYER.INITIALHIDDEN 1 /VELTO_TOGGLELAYER.GROUP /pair "
                                    "/VELTO_TOGGLELAYER.GROUPTYPE /InUnison"),
                              "1 0 0");
  const int caller = book.add(1, {10, 150, 40, 180},
                              Cover("/CA 1 /VELTO_TOGGLELAYER.ANIMATION " + std::to_string(other) + " 0 R"), "1 1 0");
  book.add(1, {60, 150, 90, 180}, Cover("/CA 1"), "1 1 0", other);
  const int disabled = book.add(1, {10, 100, 40, 130}, Cover("/CA 0 /NM (off) /VELTO_TOGGLELAYER.Disabled 1"), "0 1 1");
  ExerciseView view(book);
  // The view takes the layer over; the plain pointer is kept to read its notes and is good as long
  // as the view lives.
  auto* last = new LastLayer;
  view.view().appendLayer(std::unique_ptr<CLayerBase>(last));
  auto centre = [&](double x, double y) { return view.at(1, x, y); };
  auto op = [&](int n) { return view.opacity(1, n); };

  struct Click {
    const char* what;
    QPoint where;
    std::vector<std::pair<int, double>> after;
  };
  // The clicks build on each other, so their order matters. The group starts at 0, 0, 0; the
  // second cover's click gives 0, 1, 0, the third's 0, 0, 1, and clicking the third again changes
  // nothing. The pair's first click lands on the hidden cover, which takes clicks too.
  const std::vector<Click> clicks = {
      {"alone hides", centre(25, 265), {{alone, 0}}},
      {"alone shows", centre(25, 265), {{alone, 1}}},
      {"group reveals one", centre(115, 265), {{group[0], 0}, {group[1], 1}, {group[2], 0}}},
      {"another hides it", centre(155, 265), {{group[0], 0}, {group[1], 0}, {group[2], 1}}},
      {"the revealed stays", centre(155, 265), {{group[0], 0}, {group[1], 0}, {group[2], 1}}},
      {"pair swaps", centre(75, 215), {{shown, 0}, {hidden, 1}}},
      {"pair swaps back", centre(25, 215), {{shown, 1}, {hidden, 0}}},
      {"disabled ignores", centre(25, 115), {{disabled, 0}}},
  };
  for (const Click& c : clicks) {
    view.click(c.where);
    for (const auto& [object, expected] : c.after) EXPECT_EQ(op(object), expected) << c.what << " " << object;
  }
  // Only the first click on the lone object announced its animation.
  EXPECT_EQ(last->count(BookNotification::kAnimationStarted, 999), 1);

  // An animation naming another object flips that one too.
  view.click(centre(25, 165));
  EXPECT_EQ(op(caller), 0);
  EXPECT_EQ(op(other), 0);

  // Nothing of the layer's under the pointer: hover and press go on; a disabled object gives no hand.
  ViewMouse outside{centre(300, 50), Qt::NoModifier, Qt::NoButton};
  EXPECT_FALSE(view.tapReveal().OnLButtonDown(outside));
  // Cleared so that the hand found below comes from these hovers and not from an earlier one.
  view.book().PageTurn().ClearCursor();
  EXPECT_FALSE(view.tapReveal().OnMouseMove({centre(25, 115), Qt::NoModifier, Qt::NoButton}));
  EXPECT_TRUE(view.tapReveal().OnMouseMove({centre(25, 265), Qt::NoModifier, Qt::NoButton}));
  EXPECT_EQ(view.book().PageTurn().Cursor(), BookCursor::kSystemHand);

  // Resetting brings the disabled one back too; the code goes on to the other layers.
  view.view().sendNotify(BookNotification::kResetExercises, 0);
  // A reset goes by INITIALHIDDEN, not by the opacity in the file: the disabled cover was written
  // with 0 but lacks that key and ends at 1, while group[2] has it and goes back to 0.
  EXPECT_EQ(op(disabled), 1);
  EXPECT_EQ(op(group[2]), 0);
  EXPECT_EQ(op(caller), 1);
  EXPECT_EQ(last->count(BookNotification::kResetExercises, 0), 1);

  // Left changed, saved and read again.
  view.click(centre(25, 265));
  // Both opacities checked in the copy differ from those first written: "alone" went from 1 to 0
  // by the click, "off" from 0 to 1 by the reset. Neither could match had the changes not been
  // saved.
  std::unique_ptr<CPDFBook> reopened = exercisetest::SavedAndReopened(view.book());
  ASSERT_NE(reopened, nullptr);
  CPDFAnnotList& list = *reopened->GetAnnotList();
  list.BeginPage(1);
  // A full save numbers the objects afresh: the entries are found by name.
  EXPECT_EQ(list.GetOpacity(list.FindByName("alone")), 0);
  EXPECT_EQ(list.GetOpacity(list.FindByName("off")), 1);
  list.EndPage();
}

// A cover is a stamp with an appearance of its own: the page shows it or not as its opacity says.
TEST(TapReveal, AHiddenCoverIsGoneFromThePage) {
  // The engine draws the page's annotations under the program's settings.
  GlobalParams params("/nonexistent/config");
  GlobalParams* const previous = std::exchange(globalParams, &params);
  ExerciseBook book(1);
  book.add(1, {100, 100, 200, 200}, Cover("/CA 1"), "0 0 1");
  ExerciseView view(book);
  const QPoint centre = view.at(1, 150, 150);
  const auto shows = [&](QColor wanted) {
    // Page images are rendered in the background.
    for (int wait = 0; wait < 300; ++wait) {
      view.paint();
      if (view.port()->grab().toImage().pixelColor(centre) == wanted) return true;
      QTest::qWait(10);
    }
    return false;
  };
  const QColor blue(0, 0, 255), paper(Qt::white);
  // Blue has to be seen first: white alone could also mean that the page image is not ready yet.
  EXPECT_TRUE(shows(blue));
  view.click(centre);
  EXPECT_TRUE(shows(paper));
  view.click(centre);
  EXPECT_TRUE(shows(blue));
  globalParams = previous;
}

TEST(TapReveal, ResetsOnePageOrAllOfThem) {
  ExerciseBook book(3);
  int moved[3];
  for (int page = 1; page <= 3; ++page) moved[page - 1] = book.add(page, {10, 10, 40, 40}, Cover("/CA 0"), "0 0 1");
  ExerciseView view(book);
  view.view().sendNotify(BookNotification::kResetExercises, 3);
  EXPECT_EQ(view.opacity(1, moved[0]), 0);
  EXPECT_EQ(view.opacity(2, moved[1]), 0);
  EXPECT_EQ(view.opacity(3, moved[2]), 1);
  // Page 3 was reset just before and is already at 1, so the answer counts the two covers still to
  // change.
  EXPECT_EQ(view.tapReveal().ResetAll(), 2);
  EXPECT_EQ(view.opacity(2, moved[1]), 1);
}

// Shows the box while a worker tries the page the box is about.
class LockProbe : public FakeBookPrompts {
 public:
  explicit LockProbe(CPDFAnnotList& list) : list_(list) {}
  void showMessage(const QString& text) override {
    FakeBookPrompts::showMessage(text);
    std::atomic<bool> done{false};
    // If the page were held while the message is up, the worker would wait in BeginPage() and done
    // would stay false through the 2 seconds allowed below.
    std::thread worker([&] {
      list_.BeginPage(1);
      list_.EndPage();
      done = true;
    });
    for (int wait = 0; wait < 200 && !done; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Read before the join: once the worker has been joined, done is true however long it had to
    // wait for the page.
    workerGotIn = done;
    worker.join();
  }
  bool workerGotIn = false;

 private:
  CPDFAnnotList& list_;
};

TEST(TapReveal, ClickerShowsItsTextWithoutHoldingThePage) {
  ExerciseBook book(1);
  book.add(1, {10, 10, 40, 40},
           "/Subtype /Stamp /Name /Cover /CA 1 /VELTO_TOGGLELAYER.ACTION /Clicker /VELTO_TOGGLELAYER.GROUP /g1 "
           "/NM (n-7) /Contents (hello)",
           "0 0 1");
  ExerciseView view(book);
  LockProbe prompts(*view.book().GetAnnotList());
  view.book().SetPrompts(&prompts);
  view.click(view.at(1, 25, 25));
  // prompts is declared after the view and goes first, so the book must let go of the pointer
  // before the test ends.
  view.book().SetPrompts(nullptr);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], QStringLiteral("Clicker Info:\n\rGROUP=g1|NM=n-7|CONTENTS=hello"));
  EXPECT_TRUE(prompts.workerGotIn);
}

}  // namespace
