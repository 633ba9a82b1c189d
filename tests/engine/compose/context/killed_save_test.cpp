#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "../../core/file/scratch_folder.h"
#include "book_fixture.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/mem_stream.h"

namespace {

// Opens the book, marks object 4 with the round and adds a few MiB of data, and saves onto its own path, or as
// target when one is given. Runs in a child process that the test kills.
[[noreturn]] void saveRound(const std::string& path, const GString& folder, int round,
                            const std::string* target = nullptr) {
  OpenBook book(path, folder);
  if (!book.ok()) ::_exit(2);
  auto data = std::make_shared<std::vector<std::uint8_t>>(3 << 20);
  std::mt19937 random(static_cast<unsigned>(round));
  for (auto& byte : *data) byte = static_cast<std::uint8_t>(random());
  auto stream = std::make_unique<MemStream>(data, 0, static_cast<std::int64_t>(data->size()), Object::dict());
  XEditObj* added = book.writer().newObject(Object::stream(std::move(stream)));
  book.set(4, "Round" + std::to_string(round), Object::editObj(added));
  const GString name(target ? *target : std::string());
  ::_exit(book.edit().writeUpdateInfo(target ? &name : nullptr, true) == 1 ? 0 : 1);
}

// The rounds whose mark the file holds; -1 when it does not open whole.
int marksIn(const std::string& path, int rounds, std::vector<bool>& held) {
  PDFDoc doc{GString(path)};
  if (!doc.isOk() || doc.getXRef()->wasReconstructed() || doc.getNumPages() != 1) return -1;
  const Object object = doc.getXRef()->fetch(4, 0);
  int count = 0;
  held.assign(static_cast<std::size_t>(rounds), false);
  for (int round = 0; round < rounds; ++round) {
    if (object.dictLookup("Round" + std::to_string(round)).isStream()) {
      held[static_cast<std::size_t>(round)] = true;
      ++count;
    }
  }
  return count;
}

TEST(KilledSaveTest, TheFileAtThePathStaysWholeWhereverTheSaveIsCut) {
  ScratchFolder scratch;
  const GString folder(scratch.path());
  const std::string path = scratch.path() + "/book.pdf";
  writeBytes(path, bookSource());
  constexpr int kRounds = 16;

  // One save that runs to its end gives the time a save takes.
  const auto started = std::chrono::steady_clock::now();
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) saveRound(path, folder, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto duration = std::chrono::steady_clock::now() - started;

  std::vector<bool> before;
  ASSERT_EQ(marksIn(path, kRounds, before), 1);
  for (int round = 1; round < kRounds; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) saveRound(path, folder, round);
    // Kills spread over the length of a save; the last save runs to its end, past what the others left behind.
    const bool last = round == kRounds - 1;
    if (!last) {
      std::this_thread::sleep_for(duration * round / (3 * (kRounds - 2)));
      ::kill(child, SIGKILL);
    }
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (last) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<bool> after;
    ASSERT_GE(marksIn(path, kRounds, after), 0) << "round " << round;
    for (int kept = 0; kept < round; ++kept) {
      EXPECT_TRUE(!before[static_cast<std::size_t>(kept)] || after[static_cast<std::size_t>(kept)])
          << "round " << round << " lost " << kept;
    }
    before = after;
  }
  EXPECT_TRUE(before.back());
}

// Every file that a save writes stops taking bytes at limit: the save must fail and leave the file as it was.
TEST(KilledSaveTest, AWriteFailureAnywhereFailsTheSaveAndKeepsTheFile) {
  ScratchFolder scratch;
  const GString folder(scratch.path());
  const std::string path = scratch.path() + "/book.pdf";
  writeBytes(path, bookSource());
  auto runRound = [&](int round, rlim_t limit) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit size{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &size);
      saveRound(path, folder, round);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(runRound(0, RLIM_INFINITY), 0);
  const auto saved = static_cast<rlim_t>(std::filesystem::file_size(path));
  const std::string before = fileBytes(path);
  // The next save writes the file again and more: every limit below that cuts one of its writes.
  const rlim_t step = saved / 9;
  for (rlim_t limit = 0; limit < saved; limit += step) {
    EXPECT_EQ(runRound(1, limit), 1) << limit;
    ASSERT_TRUE(fileBytes(path) == before) << limit;
  }
  std::vector<bool> held;
  EXPECT_EQ(marksIn(path, 2, held), 1);
}

// Saving as another file that exists replaces it in one step: cut anywhere, or short of disk space, that file is
// either what it was or the whole saved document, never the document without its changes.
TEST(KilledSaveTest, SavingAsAnotherFileReplacesItWholeOrNotAtAll) {
  ScratchFolder scratch;
  const GString folder(scratch.path());
  const std::string path = scratch.path() + "/book.pdf";
  const std::string other = scratch.path() + "/other.pdf";
  writeBytes(path, bookSource());
  writeBytes(other, bookSource("/Other true"));
  const std::string before = fileBytes(other);
  auto runRound = [&](int round, rlim_t limit, std::chrono::nanoseconds killAfter) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit size{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &size);
      saveRound(path, folder, round, &other);
    }
    if (killAfter.count() > 0) {
      std::this_thread::sleep_for(killAfter);
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const auto whole = [&](int round) {
    const std::string now = fileBytes(other);
    if (now == before) return true;
    std::vector<bool> held;
    return marksIn(other, round + 1, held) == 1 && held[static_cast<std::size_t>(round)];
  };

  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(runRound(0, RLIM_INFINITY, {}), 0);
  const auto duration = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(whole(0));
  ASSERT_NE(fileBytes(other), before);
  const std::string saved = fileBytes(other);
  writeBytes(other, before);

  // Every limit below the saved size cuts the one file that the save writes.
  const auto size = static_cast<rlim_t>(saved.size());
  for (rlim_t limit = 0; limit < size; limit += size / 7) {
    EXPECT_EQ(runRound(1, limit, {}), 1) << limit;
    ASSERT_EQ(fileBytes(other), before) << limit;
  }
  for (int round = 1; round <= 12; ++round) {
    runRound(round, RLIM_INFINITY, duration * round / 12);
    EXPECT_TRUE(whole(round)) << "round " << round;
    writeBytes(other, before);
  }
}

}  // namespace
