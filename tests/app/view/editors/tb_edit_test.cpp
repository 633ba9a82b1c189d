/*
 * Drives one TB_Edit through key, mouse, wheel, clipboard and input-method events and reads back
 * its value, caret, selection, scroll position and the host's count of ended edits. The fixture
 * builds the editor on the host's view, and open() hands it to the host with flags, rectangles,
 * rotation and text. Several tests open the same editor again, so nothing left from one edit may
 * reach the next. Device rectangles are in pixels and layout rectangles in finer units: 200 pixels
 * over 2000 units is a scale of 0.1. The clipboard is shared by the whole application, so a test
 * that pastes first puts its own text there.
 */
#include "app/view/editors/tb_edit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QWheelEvent>

#include "editor_fixture.h"

namespace {

using editortest::EditorHost;
using editortest::Sans;

constexpr std::uint32_t kSingleLine = TB_Text::kSingleLine | TB_Text::kVCenter;
// Without kSingleLine the model wraps its text and keeps line breaks.
constexpr std::uint32_t kMultiLine = 0;

class TextEditorTest : public ::testing::Test {
 public:
  TextEditorTest() : edit_(std::make_unique<TB_Edit>(host_.view().view(), Sans(120), kSingleLine)) {}

  TB_Edit& edit() { return *edit_; }
  void open(std::uint32_t flags, const QString& text = {}, int rotation = 0, QRect device = {100, 100, 200, 30},
            EdgeRect layout = {0, 0, 2000, 300}) {
    host_.open(*edit_, flags, device, layout, rotation, text);
  }
  void type(const QString& text) { QTest::keyClicks(edit_.get(), text); }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(edit_.get(), k, mods); }
  // A commit replaces the running composition before the new preedit starts, so one event can
  // finish a syllable and begin the next. With both strings empty it only ends a composition.
  // sendEvent delivers at once, so the result can be checked on the next line.
  void compose(const QString& preedit, const QString& commit = {}) {
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QCoreApplication::sendEvent(edit_.get(), &event);
  }
  QString selected() const {
    const TB_Text& m = edit_->Model();
    return m.GetQString(m.SelectionStart(), m.SelectionEnd());
  }

  // Declared before edit_, so that it exists when the constructor takes the view from it and is
  // destroyed only after the editor.
  EditorHost host_;
  std::unique_ptr<TB_Edit> edit_;
};

TEST_F(TextEditorTest, AMaximumLengthRefusesWhatWouldExceedIt) {
  open(kSingleLine);
  edit().SetMaxLength(5);
  type("abcde");
  // The sixth character is dropped and the five before it stay.
  type("f");
  EXPECT_EQ(edit().GetText(), "abcde");
  // Typing over a selection keeps the length.
  key(Qt::Key_Left, Qt::ShiftModifier);
  type("x");
  EXPECT_EQ(edit().GetText(), "abcdx");
  // Two characters pasted over one would make six.
  QGuiApplication::clipboard()->setText("yz");
  key(Qt::Key_Left, Qt::ShiftModifier);
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit().GetText(), "abcdx");
  QGuiApplication::clipboard()->setText("y");
  // Nothing is selected anew: the refused paste must have left the "x" selected. Otherwise this
  // "y" would be a sixth character and be refused as well.
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit().GetText(), "abcdy");
}

TEST_F(TextEditorTest, PastedLineBreaksBecomeWhatTheFieldHolds) {
  struct Case {
    std::uint32_t flags;
    QString clipboard;
    QString value;
  };
  // A CR LF pair is one break. In a single line "a\r\nb\tc" gets one space for the pair and one
  // for the tab; in several lines the pair and the lone CR each become one "\n".
  const Case cases[] = {
      {kSingleLine, "a\nb", "a b"},
      {kSingleLine, "a\r\nb\tc", "a b c"},
      {kMultiLine, "a\r\nb\rc", "a\nb\nc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clipboard.toStdString());
    open(c.flags);
    QGuiApplication::clipboard()->setText(c.clipboard);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit().GetText(), c.value);
    // The caret ends behind the pasted text: at 5 for "a\nb\nc", since the model's terminator is
    // not counted.
    EXPECT_EQ(edit().Model().Caret(), edit().Model().GetVisibleLength());
  }
}

TEST_F(TextEditorTest, UndoAndRedoFollowTheEdits) {
  open(kSingleLine);
  type("abc");
  // Each typed character is its own step, so one undo takes only the "c".
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit().GetText(), "ab");
  key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(edit().GetText(), "abc");
  key(Qt::Key_Z, Qt::ControlModifier);
  // A new edit after an undo discards what could be redone, so the redo below changes nothing.
  type("x");
  EXPECT_EQ(edit().GetText(), "abx");
  EXPECT_FALSE(edit().IsCommandEnabled(TB_Edit::kRedo));
  key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(edit().GetText(), "abx");
  // Read-only: nothing is undone.
  edit().SetReadOnly(true);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit().GetText(), "abx");
}

TEST_F(TextEditorTest, APasswordLeavesOnlyAsterisks) {
  edit().SetPassword(true);
  open(kSingleLine, "se\U0001F600ret");
  key(Qt::Key_A, Qt::ControlModifier);
  key(Qt::Key_C, Qt::ControlModifier);
  // Six asterisks for seven UTF-16 units: the emoji is a surrogate pair but counts as one
  // character.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "******");
  const auto hints = static_cast<Qt::InputMethodHints>(edit().inputMethodQuery(Qt::ImHints).toInt());
  EXPECT_TRUE(hints & Qt::ImhHiddenText);
  EXPECT_TRUE(hints & Qt::ImhSensitiveData);
  EXPECT_TRUE(hints & Qt::ImhNoPredictiveText);
  // The input method also gets the masked text, or the password would leave the editor by this
  // way; only GetText returns the real value.
  EXPECT_EQ(edit().inputMethodQuery(Qt::ImSurroundingText).toString(), "******");
  EXPECT_EQ(edit().GetText(), "se\U0001F600ret");
}

TEST_F(TextEditorTest, AHangulCompositionIsShownSelectedUntilItsResult) {
  open(kSingleLine);
  // The composed text is part of the value and is kept selected, so the next step replaces it: "ㅎ"
  // gives way to "하" and that to "한", with the length staying at one.
  for (const QString& step : {QString("ㅎ"), QString("하"), QString("한")}) {
    compose(step);
    EXPECT_EQ(edit().GetText(), step);
    EXPECT_EQ(selected(), step);
    EXPECT_TRUE(edit().IsComposing());
  }
  // The finished syllable and the next composition come in one event.
  compose("ㄱ", "한");
  EXPECT_EQ(edit().GetText(), "한ㄱ");
  EXPECT_EQ(selected(), "ㄱ");
  // The surrounding text leaves out the text still being composed, and the cursor position counts
  // within what remains: 1 is just behind "한".
  EXPECT_EQ(edit().inputMethodQuery(Qt::ImSurroundingText).toString(), "한");
  EXPECT_EQ(edit().inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
  compose("", "글");
  EXPECT_EQ(edit().GetText(), "한글");
  EXPECT_FALSE(edit().Model().HasSelection());
  EXPECT_FALSE(edit().IsComposing());
  // Undo takes back the whole syllable.
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit().GetText(), "한");
}

TEST_F(TextEditorTest, ACompositionBeyondTheMaximumLengthIsRefused) {
  open(kSingleLine);
  edit().SetMaxLength(2);
  compose("한");
  // Committing "한" and starting "ㄱ" fills both places, and "글" then takes the place of "ㄱ". The
  // "ㅅ" and "시" that follow would each be a third character.
  compose("ㄱ", "한");
  compose("", "글");
  compose("ㅅ");
  compose("", "시");
  EXPECT_EQ(edit().GetText(), "한글");
  // An empty composition ends one that is left over.
  edit().SetMaxLength(0);
  compose("ㅅ");
  // With nothing committed, the composed "ㅅ" must not stay in the value. A focus loss differs: it
  // keeps the composed text, as the next test shows.
  compose("");
  EXPECT_EQ(edit().GetText(), "한글");
}

TEST_F(TextEditorTest, ACompositionLeftOverEndsWithItsEdit) {
  // Without an input method to take the commit, the composition stays as the text it shows.
  open(kSingleLine);
  compose("하");
  edit().clearFocus();
  EXPECT_FALSE(edit().IsComposing());
  EXPECT_EQ(edit().GetText(), "하");
  compose("하");
  open(kSingleLine, "abc");
  // A composition is shown as the selection, so selecting everything makes "abc" look like one. If
  // the editor still believed in the "하" of the previous edit, the empty event would delete the
  // new value.
  key(Qt::Key_A, Qt::ControlModifier);
  // An input method's reset sends an empty event, which ends a composition: the new value has none.
  compose("");
  EXPECT_EQ(edit().GetText(), "abc");
}

TEST_F(TextEditorTest, BackspaceRemovesACharacterOutsideTheBasicPlaneWhole) {
  open(kSingleLine, "ab");
  // The character comes as the text of a key press without a key code, both halves of the
  // surrogate pair in one event.
  QKeyEvent emoji(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\U0001F600"));
  QCoreApplication::sendEvent(&edit(), &emoji);
  EXPECT_EQ(edit().GetText(), "ab\U0001F600");
  key(Qt::Key_Backspace);
  EXPECT_EQ(edit().GetText(), "ab");
  // From the end of "ab" the caret goes between the letters, so Backspace takes the "a" before it.
  key(Qt::Key_Left);
  key(Qt::Key_Backspace);
  EXPECT_EQ(edit().GetText(), "b");
}

TEST_F(TextEditorTest, BackspaceAtAWrapTakesTheSpace) {
  // "ab cd" in a field too narrow for it breaks at the space, which belongs to neither line.
  open(kMultiLine, "ab cd", 0, {100, 100, 40, 100}, {0, 0, 220, 1000});
  ASSERT_EQ(edit().Model().Blocks()[0].lines.size(), 2u);
  // The positions are a 0, b 1, space 2, c 3, d 4. The second line starts at 3 because the space
  // at 2 is in neither line.
  ASSERT_EQ(edit().Model().Blocks()[0].lines[1].first, 3);
  edit().Model().SetCaret(3);
  // The anchor moves along with the caret, or Backspace would delete a selection instead of one
  // character.
  edit().Model().SetAnchor(3);
  key(Qt::Key_Backspace);
  EXPECT_EQ(edit().GetText(), "abcd");
  EXPECT_EQ(edit().Model().Caret(), 2);
}

TEST_F(TextEditorTest, EachEditEndsOnce) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::function<void(TextEditorTest&)> end;
    // Expected of both IsReadOnly and WasCancelled after the end: Escape sets the two, while Enter
    // and a focus loss leave them false.
    bool readOnly;
  };
  const Case cases[] = {
      {"escape", kSingleLine, [](TextEditorTest& t) { t.key(Qt::Key_Escape); }, true},
      {"enter in one line", kSingleLine, [](TextEditorTest& t) { t.key(Qt::Key_Return); }, false},
      {"focus loss", kMultiLine, [](TextEditorTest& t) { t.edit().clearFocus(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The escape case leaves the editor read-only, which would carry over into the cases after it.
    edit().SetReadOnly(false);
    open(c.flags, "abc");
    // The host counts across all cases, so each is compared with the count at its own start.
    const int before = host_.closedCount();
    c.end(*this);
    EXPECT_EQ(host_.closedCount(), before + 1);
    EXPECT_EQ(edit().IsReadOnly(), c.readOnly);
    EXPECT_EQ(edit().WasCancelled(), c.readOnly);
    // The owner hides the editor on the code, which takes its focus: no second end.
    edit().hide();
    // Hiding moves the focus, and a second notice could come with those events, so the count is
    // read only after they have settled.
    viewtest::settle();
    EXPECT_EQ(host_.closedCount(), before + 1);
  }
}

TEST_F(TextEditorTest, AnOwnerThatHidesTheEditorHearsNothingAndTheFocusGoesToThePage) {
  int tabs = 0;
  // Qt moves the focus on from a hidden widget through the same function that Tab uses, so hiding
  // must not be mistaken for a Tab press.
  edit().SetTabHandler([&](bool) { ++tabs; });
  open(kSingleLine, "abc");
  type("d");
  edit().hide();
  viewtest::settle();
  EXPECT_EQ(host_.closedCount(), 0);
  EXPECT_EQ(tabs, 0);
  EXPECT_TRUE(host_.view().view().hasFocus());
  // Shown again for the next field, it ends that edit as usual.
  open(kSingleLine, "xyz");
  key(Qt::Key_Return);
  EXPECT_EQ(host_.closedCount(), 1);
  EXPECT_FALSE(edit().WasCancelled());
}

TEST_F(TextEditorTest, EnterInSeveralLinesIsALineBreak) {
  open(kMultiLine, "ab", 0, {100, 100, 200, 100}, {0, 0, 2000, 1000});
  // Opening leaves the caret at the end of the text, so the "c" follows "ab".
  type("c");
  key(Qt::Key_Return);
  type("d");
  EXPECT_EQ(edit().GetText(), "abc\nd");
  EXPECT_EQ(edit().Model().Blocks().size(), 2u);
  EXPECT_EQ(host_.closedCount(), 0);
}

TEST_F(TextEditorTest, TheFrameShortcutsNeverTakeTheEditorsKeys) {
  int fired = 0;
  std::vector<std::unique_ptr<QShortcut>> shortcuts;
  // Qt offers a key to the focused widget before its shortcuts, and the widget can claim it. These
  // sequences are all keys that the editor needs itself, down to a plain letter.
  for (QKeySequence sequence : {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+V"), QKeySequence("Home"),
                                QKeySequence("Left"), QKeySequence("Delete"), QKeySequence("X")}) {
    shortcuts.push_back(std::make_unique<QShortcut>(sequence, host_.pageWindow()->window()));
    QObject::connect(shortcuts.back().get(), &QShortcut::activated, [&] { ++fired; });
  }
  open(kSingleLine, "abc");
  // Home and Delete leave "bc", Left at the start changes nothing, and "x" makes "xbc". Copying
  // all of it and pasting it over itself keeps that value.
  key(Qt::Key_Home);
  key(Qt::Key_Delete);
  key(Qt::Key_Left);
  type("x");
  key(Qt::Key_A, Qt::ControlModifier);
  key(Qt::Key_C, Qt::ControlModifier);
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(edit().GetText(), "xbc");
}

TEST_F(TextEditorTest, TabGoesToTheOwner) {
  std::vector<bool> tabs;
  edit().SetTabHandler([&](bool forward) { tabs.push_back(forward); });
  open(kSingleLine, "abc");
  key(Qt::Key_Tab);
  // Qt reports Shift+Tab as Backtab, which reaches the handler as false, meaning backwards.
  key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(tabs, (std::vector<bool>{true, false}));
  // Read-only too; and the focus stays until the owner moves it.
  edit().SetReadOnly(true);
  key(Qt::Key_Tab);
  EXPECT_EQ(tabs.size(), 3u);
  EXPECT_TRUE(edit().hasFocus());
  EXPECT_EQ(edit().GetText(), "abc");
}

TEST_F(TextEditorTest, AnUnchangedValueComesBackAsItWasSet) {
  open(kMultiLine, "a\rb", 0, {100, 100, 200, 100}, {0, 0, 2000, 1000});
  EXPECT_EQ(edit().Model().Blocks().size(), 2u);
  // The model shows two paragraphs, yet GetText returns the string as it was set, with its CR.
  // Only a change brings the model's "\n", and undoing that change brings the CR back.
  EXPECT_EQ(edit().GetText(), "a\rb");
  type("c");
  EXPECT_EQ(edit().GetText(), "a\nbc");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit().GetText(), "a\rb");
}

TEST_F(TextEditorTest, LinesBreakAlikeAtEveryZoom) {
  const QString value = "Several words of a value that wraps over a few lines of the field";
  std::vector<std::vector<int>> starts;
  for (double zoom : {4.0, 1.0, 0.5}) {
    // The layout rectangle stays the same while the pixels change: at zoom 4 the field is 600
    // pixels for 1500 units, a scale of 0.4, and at 0.5 it is 75 pixels, a scale of 0.05.
    open(kMultiLine, value, 0, QRect(10, 10, int(150 * zoom), int(100 * zoom)), {0, 0, 1500, 1000});
    std::vector<int> lineStarts;
    for (const TB_Block& block : edit().Model().Blocks()) {
      for (const TB_Line& line : block.lines) lineStarts.push_back(line.first);
    }
    starts.push_back(lineStarts);
    EXPECT_NEAR(edit().Scale(), 0.1 * zoom, 1e-9);
    // At zoom 0.5 one pixel covers 20 layout units, too coarse for a click that aims one pixel
    // inside a character.
    if (zoom < 1) continue;
    // A click just inside the third line's second character puts the caret before it.
    const TB_Line& third = edit().Model().Blocks()[0].lines[2];
    const EdgeRect cell = edit().ModelRectToDevice(edit().Model().CharRect(third.first + 1));
    QTest::mouseClick(&edit(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left + 1, (cell.top + cell.bottom) / 2));
    EXPECT_EQ(edit().Model().Caret(), third.first + 1);
  }
  // Equal lists would say nothing about wrapping if the text fitted in one line.
  EXPECT_GT(starts[0].size(), 2u);
  EXPECT_EQ(starts[0], starts[1]);
  EXPECT_EQ(starts[1], starts[2]);
}

TEST_F(TextEditorTest, AQuarterTurnTurnsTheCaretTheClicksAndTheScrollBar) {
  // A field 30 pixels wide and 200 high, its text running downwards.
  QString value;
  for (int i = 0; i < 12; ++i) value += QString("line %1\n").arg(i);
  // The layout rectangle is not turned: its 2000 units of width run along the 200 pixels of
  // height, and its 300 units of height across the 30 pixels.
  open(kMultiLine, "abcdefgh", 90, QRect(100, 100, 30, 200), {0, 0, 2000, 300});
  const QRect caret = edit().ShownCaret();
  // An upright caret is a thin vertical bar; after the turn its thin side is the height.
  EXPECT_EQ(caret.height(), 2);
  EXPECT_GT(caret.width(), 2);
  // The fourth character lies below the third.
  const EdgeRect third = edit().ModelRectToDevice(edit().Model().CharRect(2));
  const EdgeRect fourth = edit().ModelRectToDevice(edit().Model().CharRect(3));
  EXPECT_EQ(fourth.top, third.bottom);
  // One pixel into the cell along the text lies in the character's first half, so the caret goes
  // before it, to 3.
  QTest::mouseClick(&edit(), Qt::LeftButton, Qt::NoModifier, QPoint((fourth.left + fourth.right) / 2, fourth.top + 1));
  EXPECT_EQ(edit().Model().Caret(), 3);
  // Long text scrolls with a horizontal bar under the field that runs in reverse: its start is at the right.
  edit().SetText(value);
  edit().UpdateScrollBars();
  QScrollBar* bar = edit().ActiveScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->orientation(), Qt::Horizontal);
  // The bar is added below the field and makes the widget higher, so the text keeps its 200
  // pixels.
  EXPECT_EQ(edit().height(), 200 + bar->height());
  key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(edit().ScrollY(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  // Down past the band: the caret's line ends a fifth of the size above the band's end.
  while (edit().ScrollY() == 0 && edit().Model().Caret() < edit().Model().GetVisibleLength()) key(Qt::Key_Down);
  const EdgeRect cell = edit().Model().CharRect(edit().Model().Caret());
  // The band is 300 units high. At a font size of 120 the margin is 24, so the bottom of the
  // caret's line lies at 276.
  EXPECT_EQ(cell.bottom - edit().ScrollY(), 300 - edit().Model().FontSize() * 2 / 10);
  EXPECT_LT(bar->value(), bar->maximum());
  key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), 0);
}

TEST_F(TextEditorTest, SmallWheelStepsAddUpToWholeLines) {
  QString value;
  for (int i = 0; i < 30; ++i) value += QString("line %1\n").arg(i);
  open(kMultiLine, value, 0, {100, 100, 200, 100}, {0, 0, 2000, 1000});
  ASSERT_NE(edit().ActiveScrollBar(), nullptr);
  const auto wheel = [this](int delta) {
    const QPointF at(10, 10);
    QWheelEvent event(at, edit().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&edit(), &event);
  };
  wheel(-120);
  const int notch = edit().ScrollY();
  EXPECT_GT(notch, 0);
  // A touchpad's eighths of a notch scroll as far as the notch.
  for (int i = 0; i < 8; ++i) wheel(-15);
  EXPECT_EQ(edit().ScrollY(), 2 * notch);
}

TEST_F(TextEditorTest, TheScrollBarMovesWithTheField) {
  QString value;
  for (int i = 0; i < 30; ++i) value += QString("line %1\n").arg(i);
  open(kMultiLine, value, 0, {100, 100, 200, 100}, {0, 0, 2000, 1000});
  QScrollBar* bar = edit().ActiveScrollBar();
  ASSERT_NE(bar, nullptr);
  // Scrolls away from the top first, since a kept position of 0 could not be told from a reset
  // one.
  key(Qt::Key_End, Qt::ControlModifier);
  const int scrolled = edit().ScrollY();
  ASSERT_GT(scrolled, 0);
  // The page scrolls under the open editor, which its owner moves along.
  edit().SetDeviceRect(QRect(100, 60, 200, 100));
  EXPECT_EQ(edit().ActiveScrollBar(), bar);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(edit().width(), 200 + bar->width());
  EXPECT_EQ(edit().ScrollY(), scrolled);
}

TEST_F(TextEditorTest, AFieldHalfAPointWideOpensWithoutHarm) {
  // Fitting text into 5 units could drive the font size to zero, and the single pixel of width
  // could do so to the scale.
  open(kSingleLine | TB_Text::kFit, "value", 0, QRect(100, 100, 1, 12), {0, 0, 5, 100});
  type("ab");
  key(Qt::Key_Left);
  EXPECT_EQ(edit().GetText(), "valueab");
  EXPECT_GE(edit().Model().FontSize(), 1);
  EXPECT_GT(edit().Scale(), 0);
  // Paints before it returns, so trouble in drawing at this size shows up in this test.
  edit().repaint();
}

TEST_F(TextEditorTest, ATurnedSelectionIsDrawnInverted) {
  // On white, the dark pixels counted below can come only from what is drawn over the background.
  edit().SetBackgroundColor(Qt::white);
  open(kMultiLine, "one two three\nfour five", 90, QRect(100, 100, 60, 200), {0, 0, 2000, 600});
  key(Qt::Key_A, Qt::ControlModifier);
  const QImage shown = edit().grab().toImage();
  int dark = 0;
  for (int y = 0; y < shown.height(); ++y) {
    // The comparison adds 1 for each pixel with a grey value below 64.
    for (int x = 0; x < shown.width(); ++x) dark += qGray(shown.pixel(x, y)) < 64;
  }
  // Two turned lines of inverted cells fill a good part of the field.
  EXPECT_GT(dark, shown.width() * shown.height() / 20);
}

}  // namespace
