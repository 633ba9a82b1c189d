/*
 * Checks how the manager decides whether a clip may play, who owns the players it makes, and how
 * it cleans up after a window. ScriptedManager registers players that do nothing by themselves, so
 * no sound or video is needed and the counters show what was created and deleted. Answering wraps
 * an action that may open the trust dialog, gives the chosen answer and returns the title, where
 * an empty title proves that nothing was asked. Each manager works on the settings of the test's
 * own window, and a second store read from the same path shows what reached the file.
 */
#include "app/media/players/media_player_manager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <vector>

#include "../../shell/panes/pane_fixture.h"
#include "app/media/players/protect_dialog.h"
#include "media_test_window.h"
#include "platform/settings/settings_store.h"
#include "toolkit/core/resource/resource_manager.h"

namespace {

using mediatest::answerModal;
using mediatest::clipFor;
using mediatest::MediaTestWindow;

// Under this key each value is a trusted document's path, and its name is a number.
const QString kTrustedKey = QStringLiteral("TrustedDocs/MultiMedia");
constexpr int kWav = 11;

// A player that does what the test tells it.
class ScriptedPlayer : public IMediaPlayer {
 public:
  // The counters are shared by all scripted players, so they measure the whole test and not one
  // manager.
  explicit ScriptedPlayer(MediaRendition* clip) : IMediaPlayer(clip) { ++made; }
  ~ScriptedPlayer() override { ++deleted; }
  bool Create(PageWindow*, QRect) override { return true; }
  // Starting does not set playing. A fresh scripted player therefore counts as stopped, and asking
  // for the same clip again hands it back unless the test sets the flag.
  bool Start() override { return true; }
  bool IsReady() override { return true; }
  void Move(QRect) override {}
  void Show(bool, bool) override {}
  double GetPosition() override { return 0; }
  bool IsPlaying() override { return playing; }
  void Play() override { playing = true; }
  void Stop() override { playing = false; }
  void Pause() override { playing = false; }
  bool IsVisible() override { return true; }

  bool playing = false;
  static inline int made = 0;
  static inline int deleted = 0;
};

// The new player belongs to the manager, which deletes it or gives it away through TakeCurrent.
IMediaPlayer* MakeScripted(MediaRendition* clip, PageWindow*, const QRect*) { return new ScriptedPlayer(clip); }

// A manager over the window's settings that plays every kind the tests use in scripted players.
std::unique_ptr<MediaPlayerManager> ScriptedManager(MediaTestWindow& window) {
  auto manager = std::make_unique<MediaPlayerManager>(window.surroundings().settings());
  // Kind 20 is left out on purpose: one test needs a kind that is trusted but has no factory.
  for (int kind : {kWav, 15, 16, 17, 18, 19}) manager->RegisterFactory(kind, &MakeScripted);
  // The counters live longer than a test, so they are set back here; a second call within one test
  // would lose the counts so far.
  ScriptedPlayer::made = ScriptedPlayer::deleted = 0;
  return manager;
}

enum class Choice { kCancel, kOneTime, kAddToTrusted };

// What the trust dialog showed: its title, or empty when none opened.
QString Answering(Choice choice, const std::function<void()>& action,
                  const std::function<void()>& whileOpen = nullptr) {
  QString title;
  answerModal(
      [&](QWidget* modal) {
        auto* dialog = dynamic_cast<CProtectDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        // Runs while the dialog is still open, before the answer, so a test can change the world
        // under the waiting GetPlayer call.
        if (whileOpen) whileOpen();
        if (choice == Choice::kCancel) {
          dialog->reject();
          return;
        }
        dialog
            ->findChild<QRadioButton*>(choice == Choice::kOneTime ? CProtectDlg::kOneTimeName
                                                                  : CProtectDlg::kAddToTrustedName)
            ->setChecked(true);
        dialog->findChild<QPushButton*>(CProtectDlg::kPlayName)->click();
      },
      action);
  return title;
}

// Every answer gets its own rendition, because the answer is kept in the record and would decide
// the next request for it.
TEST(MediaPlayerManager, AsksForAnUntrustedDocumentAndKeepsTheAnswer) {
  MediaTestWindow window;
  auto manager = ScriptedManager(window);
  const QString document = window.documentPath();
  const QRect rect(10, 10, 100, 80);

  // Cancel: nothing plays, and the clip record never asks again.
  MediaRendition refused = clipFor("a.wav", kWav, 3, document);
  IMediaPlayer* player = nullptr;
  EXPECT_EQ(Answering(Choice::kCancel, [&] { player = manager->GetPlayer(&refused, &window, &rect); }),
            "Manage Trust for Multimedia Content");
  EXPECT_EQ(player, nullptr);
  EXPECT_EQ(refused.trustState, MediaPlayerManager::kTrustRefused);
  // The prepared answer would allow playing if the dialog opened, so a null player together with
  // an empty title shows that the refusal was remembered.
  EXPECT_EQ(Answering(Choice::kOneTime, [&] { player = manager->GetPlayer(&refused, &window, &rect); }), "");
  EXPECT_EQ(player, nullptr);
  EXPECT_EQ(ScriptedPlayer::made, 0);

  // One time: it plays, and the next start of the stopped player asks again before handing it back.
  MediaRendition once = clipFor("b.wav", kWav, 3, document);
  EXPECT_FALSE(Answering(Choice::kOneTime, [&] { player = manager->GetPlayer(&once, &window, &rect); }).isEmpty());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(once.trustState, MediaPlayerManager::kTrustOnce);
  IMediaPlayer* again = nullptr;
  // The stopped player is still held for this clip. The question comes again, but the same object
  // is returned and no second one is made.
  EXPECT_FALSE(Answering(Choice::kOneTime, [&] { again = manager->GetPlayer(&once, &window, &rect); }).isEmpty());
  EXPECT_EQ(again, player);
  EXPECT_EQ(ScriptedPlayer::made, 1);
  // A one-time answer lives only in the rendition; nothing may reach the stored list.
  EXPECT_TRUE(window.surroundings().settings().valueNames(kTrustedKey).isEmpty());

  // Add: the document goes into the list as value "1", and a restarted program plays it without asking.
  MediaRendition trusted = clipFor("c.wav", kWav, 3, document);
  EXPECT_FALSE(
      Answering(Choice::kAddToTrusted, [&] { player = manager->GetPlayer(&trusted, &window, &rect); }).isEmpty());
  EXPECT_NE(player, nullptr);
  EXPECT_EQ(trusted.trustState, MediaPlayerManager::kTrustTrusted);
  // A separate store on the same path sees only what was written to the file, not what the first
  // store holds in memory.
  velto::platform::SettingsStore reread(window.surroundings().settings().path());
  EXPECT_EQ(reread.textOr(kTrustedKey, "1"), document);

  MediaPlayerManager restarted(reread);
  restarted.RegisterFactory(kWav, &MakeScripted);
  MediaRendition later = clipFor("d.wav", kWav, 3, document);
  // With cancel prepared, a dialog would both give a title and refuse the clip, so both checks
  // fail if the stored list is not used.
  EXPECT_EQ(Answering(Choice::kCancel, [&] { player = restarted.GetPlayer(&later, &window, &rect); }), "");
  EXPECT_NE(player, nullptr);
  EXPECT_EQ(later.trustState, MediaPlayerManager::kTrustTrusted);
  restarted.DestroyAll(&window);
}

TEST(MediaPlayerManager, TrustedListKeepsTheFirstNameOfAPathAndAddsAtTheLowestFreeNumberAboveTheCount) {
  MediaTestWindow window;
  velto::platform::SettingsStore& settings = window.surroundings().settings();
  // Two names hold the same path, so only the first counts when the list is read and its size is
  // 1, not 2.
  settings.setValue(kTrustedKey, "2", QStringLiteral("/books/a.pdf"));
  settings.setValue(kTrustedKey, "5", QStringLiteral("/books/a.pdf"));
  auto manager = ScriptedManager(window);
  const QRect rect(0, 0, 10, 10);

  MediaRendition known = clipFor("a.wav", kWav, 3, "/books/a.pdf");
  IMediaPlayer* player = nullptr;
  EXPECT_EQ(Answering(Choice::kCancel, [&] { player = manager->GetPlayer(&known, &window, &rect); }), "");
  EXPECT_NE(player, nullptr);

  // One name was read, so numbering starts at 2; that one is taken.
  MediaRendition fresh = clipFor("b.wav", kWav, 3, window.documentPath());
  Answering(Choice::kAddToTrusted, [&] { player = manager->GetPlayer(&fresh, &window, &rect); });
  EXPECT_NE(player, nullptr);
  // Numbering starts at the count plus one: 1 + 1 = 2 is taken, so 3 is used. Name 1 is free as
  // well but lies below the start and stays unused.
  EXPECT_EQ(settings.textOr(kTrustedKey, "3"), window.documentPath());
  EXPECT_EQ(settings.textOr(kTrustedKey, "2"), "/books/a.pdf");
  // The duplicate is ignored on reading but is not removed from the settings.
  EXPECT_EQ(settings.textOr(kTrustedKey, "5"), "/books/a.pdf");
}

TEST(CProtectDlg, AsksInTheUsersLanguage) {
  // The language is switched before the dialog is built and this object stays alive through the
  // checks, so the texts are created and read in Korean.
  const panetest::InLanguage korean(velto::toolkit::CExtResourceManager::kKorean);
  CProtectDlg dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("멀티미디어 콘텐츠 신뢰 관리"));
  EXPECT_EQ(dialog.findChild<QRadioButton*>(CProtectDlg::kOneTimeName)->text(),
            QString::fromUtf8("이번 한 번만 멀티미디어 콘텐츠 재생(&O)"));
  EXPECT_EQ(dialog.findChild<QPushButton*>(CProtectDlg::kPlayName)->text(), QString::fromUtf8("재생"));
}

TEST(MediaPlayerManager, ImagesPackagesAndPdfClipsNeverAsk) {
  MediaTestWindow window;
  auto manager = ScriptedManager(window);
  const QRect rect(0, 0, 10, 10);
  std::vector<MediaRendition> clips;
  // The vector is filled before any player is made. The manager and its players refer to the
  // records by address, and later growth would move them.
  for (int kind : {15, 16, 17, 18, 19, 20}) clips.push_back(clipFor("x", kind, 3, window.documentPath()));
  for (MediaRendition& clip : clips) {
    const int kind = clip.kind;
    SCOPED_TRACE(kind);
    IMediaPlayer* player = nullptr;
    EXPECT_EQ(Answering(Choice::kCancel, [&] { player = manager->GetPlayer(&clip, &window, &rect); }), "");
    // Trust is settled before a factory is looked for, so even kind 20, which gets no player, ends
    // up as trusted.
    EXPECT_EQ(clip.trustState, MediaPlayerManager::kTrustTrusted);
    // A PDF clip plays only in a registered player, and none is registered.
    EXPECT_EQ(player != nullptr, kind != 20);
  }
}

// GetPlayer waits inside the dialog while the document goes away. When it resumes with an
// accepting answer, it must notice this and leave the player, the rendition and the trusted list
// alone.
TEST(MediaPlayerManager, ADocumentClosedWhileTheDialogIsOpenGetsNoPlayer) {
  struct Row {
    const char* what;
    bool windowForgotten;  // the window's layer ended its players, as it does when the document closes
  };
  for (const Row& row : {Row{"players ended", true}, Row{"document closed only", false}}) {
    SCOPED_TRACE(row.what);
    MediaTestWindow window;
    auto manager = ScriptedManager(window);
    MediaRendition clip = clipFor("a.wav", kWav, 3, window.documentPath());
    const QRect rect(0, 0, 10, 10);
    IMediaPlayer* player = nullptr;
    Answering(
        Choice::kAddToTrusted, [&] { player = manager->GetPlayer(&clip, &window, &rect); },
        [&] {
          // The two rows separate the signals: in the second only the document is closed, so the
          // manager cannot rely on having been told to end the window's players.
          if (row.windowForgotten) manager->DestroyAll(&window);
          window.closeDocument();
        });
    EXPECT_EQ(player, nullptr);
    EXPECT_EQ(ScriptedPlayer::made, 0);
    EXPECT_EQ(clip.trustState, MediaPlayerManager::kTrustNotAsked);  // the record was not touched
    EXPECT_TRUE(window.surroundings().settings().valueNames(kTrustedKey).isEmpty());
  }
}

// A request during playback returns null rather than the running player. Once it has stopped, the
// same object is handed out again, so the count of made players stays at 1.
TEST(MediaPlayerManager, APlayingClipGetsNoSecondPlayer) {
  MediaTestWindow window;
  auto manager = ScriptedManager(window);
  MediaRendition clip = clipFor("a.wav", kWav, 3);
  clip.trustState = MediaPlayerManager::kTrustTrusted;
  const QRect rect(0, 0, 10, 10);
  auto* player = static_cast<ScriptedPlayer*>(manager->GetPlayer(&clip, &window, &rect));
  ASSERT_NE(player, nullptr);
  player->playing = true;
  EXPECT_EQ(manager->GetPlayer(&clip, &window, &rect), nullptr);
  player->playing = false;
  EXPECT_EQ(manager->GetPlayer(&clip, &window, &rect), player);
  EXPECT_EQ(ScriptedPlayer::made, 1);
}

TEST(MediaPlayerManager, WalksAndTakesAnOwnersPlayersOnlyOnTheFirstLockEntry) {
  MediaTestWindow window, other;
  auto manager = ScriptedManager(window);
  // All three records exist before the first address is taken, and they differ only by address,
  // which is enough to give each its own player.
  std::vector<MediaRendition> clips(3, clipFor("a.wav", kWav, 3));
  const QRect rect(0, 0, 10, 10);
  std::vector<IMediaPlayer*> made;
  for (MediaRendition& clip : clips) {
    clip.trustState = MediaPlayerManager::kTrustTrusted;
    made.push_back(manager->GetPlayer(&clip, &window, &rect));
  }

  // Only the outermost entry returns true and may walk. An entry that returned false still counts
  // and needs its own Unlock.
  ASSERT_TRUE(manager->Lock());
  EXPECT_FALSE(manager->Lock());  // nested: the caller must not walk
  manager->Unlock();
  std::vector<IMediaPlayer*> seen;
  for (IMediaPlayer* p = manager->First(&window); p; p = manager->Next()) seen.push_back(p);
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(manager->First(&other), nullptr);

  // Taking the middle one: the walk goes on with the one after it.
  manager->First(&window);
  IMediaPlayer* middle = manager->Next();
  // The player leaves the manager without being deleted, and the caller now owns it. The walk
  // position stays valid, so Next gives the third player.
  std::unique_ptr<IMediaPlayer> taken = manager->TakeCurrent();
  EXPECT_EQ(taken.get(), middle);
  EXPECT_EQ(manager->Next(), seen[2]);
  EXPECT_EQ(manager->Next(), nullptr);
  manager->Unlock();
  // Deletes the taken player, which accounts for the first of the deletions counted below.
  taken.reset();

  // Destroy deletes only the player it is given, when the owner holds it.
  MediaRendition* firstClip = seen[0]->clip();
  // The other window does not hold this player, so nothing happens and the count stays at 1.
  manager->Destroy(&other, seen[0]);
  EXPECT_EQ(ScriptedPlayer::deleted, 1);
  manager->Destroy(&window, seen[0]);
  EXPECT_EQ(ScriptedPlayer::deleted, 2);
  EXPECT_EQ(manager->PlayerFor(&window, firstClip), nullptr);
  EXPECT_EQ(manager->PlayerFor(&window, seen[2]->clip()), seen[2]);
  EXPECT_EQ(manager->First(&window), seen[2]);
}

// Collects the manager's traces while it lives: with the rule that a developer sets (QT_LOGGING_RULES), or, `enabled`
// false, with none, as a user runs the program.
class Traces {
 public:
  // Only one object may live at a time, because the message handler finds its list through a
  // static pointer.
  explicit Traces(bool enabled = true) {
    QLoggingCategory::setFilterRules(enabled ? QStringLiteral("velto.media.players.debug=true") : QString());
    // Set before the handler is installed, so that no message can arrive while the pointer is
    // null.
    lines_ = &lines;
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
      // Messages of other categories are dropped while the object lives; they do not reach the
      // previous handler.
      if (QByteArray(context.category) == "velto.media.players") lines_->push_back(text);
    });
  }
  ~Traces() {
    qInstallMessageHandler(previous_);
    // Clears the rules instead of restoring earlier ones.
    QLoggingCategory::setFilterRules(QString());
  }
  // Empties the list as it returns it, so each check sees only the messages since the last one.
  QStringList take() { return std::exchange(lines, {}); }

  QStringList lines;

 private:
  // A lambda used as a plain function pointer cannot capture anything, hence the static.
  static inline QStringList* lines_ = nullptr;
  QtMessageHandler previous_;
};

TEST(MediaPlayerManager, DestroyAllTracesWhatItDid) {
  MediaTestWindow window;
  auto manager = ScriptedManager(window);
  Traces traces;
  // A window that never had a player leaves no trace at all, unlike one whose players have all
  // been deleted, which reports an empty map further down.
  manager->DestroyAll(&window);
  EXPECT_TRUE(traces.take().isEmpty());  // no player was ever asked for

  MediaRendition clip = clipFor("a.wav", kWav, 3);
  clip.trustState = MediaPlayerManager::kTrustTrusted;
  const QRect rect(0, 0, 10, 10);
  manager->GetPlayer(&clip, &window, &rect);
  EXPECT_EQ(traces.take(), QStringList{"MediaPlayerManager::GetPlayer"});
  manager->DestroyAll(&window);
  EXPECT_EQ(traces.take(), (QStringList{"MediaPlayerManager::DestroyAll step 1", "MediaPlayerManager::DestroyAll"}));
  EXPECT_EQ(ScriptedPlayer::deleted, 1);
  manager->DestroyAll(&window);
  EXPECT_EQ(traces.take(), (QStringList{"MediaPlayerManager::DestroyAll step 1",
                                        "MediaPlayerManager::DestroyAll mediaPlayerMap empty"}));
}

TEST(MediaPlayerManager, WithoutALoggingRuleItTracesNothing) {
  // Rules from the environment take precedence over those set in the program, so the test could
  // not switch the category off.
  if (qEnvironmentVariableIsSet("QT_LOGGING_RULES")) GTEST_SKIP() << "QT_LOGGING_RULES is set";
  MediaTestWindow window;
  auto manager = ScriptedManager(window);
  Traces traces(false);
  MediaRendition clip = clipFor("a.wav", kWav, 3);
  clip.trustState = MediaPlayerManager::kTrustTrusted;
  const QRect rect(0, 0, 10, 10);
  manager->GetPlayer(&clip, &window, &rect);
  manager->DestroyAll(&window);
  EXPECT_EQ(traces.take(), QStringList());
}

TEST(MediaPlayerManager, TemporaryFilesAreRecordedOncePerWindowAndDeletedWithoutFollowingLinks) {
  MediaTestWindow window, other;
  auto manager = ScriptedManager(window);
  const QString base = window.surroundings().folder();
  const QString file = base + "/clip.wav", upper = base + "/CLIP.wav", folder = base + "/package";
  const QString outside = base + "/keep.txt";
  ASSERT_TRUE(booktest::writeFile(file, "x") && booktest::writeFile(upper, "x") && booktest::writeFile(outside, "k"));
  ASSERT_TRUE(QDir().mkpath(folder + "/images"));
  ASSERT_TRUE(booktest::writeFile(folder + "/images/f1.png", "x"));
  // The link points out of the folder. Deleting the folder must remove the link itself and leave
  // its target.
  ASSERT_TRUE(QFile::link(outside, folder + "/link"));

  const QRect rect(0, 0, 10, 10);
  std::vector<MediaRendition> clips;
  // The repeated path is recorded once, while the name that differs only in case is a separate
  // entry. Four clips thus give three entries.
  for (const QString& path : {file, file, upper, folder}) clips.push_back(clipFor(path, kWav, 3));
  for (MediaRendition& clip : clips) {
    clip.isTemporary = true;
    clip.trustState = MediaPlayerManager::kTrustTrusted;
    manager->GetPlayer(&clip, &window, &rect);
  }
  // Entries are kept per window, so the same path is recorded again for the other one: 3 + 1 = 4.
  MediaRendition elsewhere = clipFor(file, kWav, 3);
  elsewhere.isTemporary = true;
  elsewhere.trustState = MediaPlayerManager::kTrustTrusted;
  manager->GetPlayer(&elsewhere, &other, &rect);

  Traces traces;
  // Players go first, so none still holds a file when it is deleted. Their traces are thrown away
  // to leave only the one about the list.
  manager->DestroyAll(&window);
  traces.take();
  manager->DeleteTempFiles(&window);
  // file, CLIP.wav and the folder for this window, file once more for the other.
  EXPECT_EQ(traces.take(), QStringList{"tempFileList size = 4"});
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_FALSE(QFile::exists(upper));
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_TRUE(QFile::exists(outside));

  manager->DeleteTempFiles(&window);
  // This window has no entries left, but the size covers all windows and still counts the other's.
  EXPECT_EQ(traces.take(), QStringList{"tempFileList size = 1"});
  manager->DeleteTempFiles(&other);
  // The first call drops the entry although the file is already gone; the second finds an empty
  // list and stays silent, so one line is expected for both.
  manager->DeleteTempFiles(&other);
  EXPECT_EQ(traces.take(), QStringList{"tempFileList size = 1"});  // an empty list says nothing
  manager->DestroyAll(&other);
}

}  // namespace
