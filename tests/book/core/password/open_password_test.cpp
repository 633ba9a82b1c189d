#include "book/core/password/open_password.h"

#include <gtest/gtest.h>

#include "book/core/document/my_pdf.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/error_recorder.h"

namespace {

using booktest::BookSurroundings;

TEST(OpenPassword, HandsOverUtf8CutToTheEnginesLimit) {
  FakeBookPrompts prompts;
  const std::string korean = "\xeb\xb9\x84\xeb\xb0\x80";  // two Hangul syllables, six bytes
  prompts.scriptPasswords({korean, std::string(200, 'x'), "", std::nullopt});
  EXPECT_EQ(getDocOpenPassword(prompts), korean);
  EXPECT_EQ(getDocOpenPassword(prompts), std::string(127, 'x'));
  EXPECT_EQ(getDocOpenPassword(prompts), "");  // OK on an empty field is an empty password, not a cancel
  EXPECT_EQ(getDocOpenPassword(prompts), std::nullopt);

  EXPECT_EQ(askDocOpenPassword(prompts, "The form needs its password."), std::nullopt);
  ASSERT_EQ(prompts.passwordAsks.size(), 5u);
  EXPECT_EQ(prompts.passwordAsks[0].message, QString());
  EXPECT_EQ(prompts.passwordAsks[4].message, "The form needs its password.");
}

TEST(OpenPassword, ScopeRoutesTheEnginesPromptAndPutsThePreviousBack) {
  int outerCalls = 0;
  const PasswordPrompt before = setPasswordPrompt([&] {
    ++outerCalls;
    return std::optional<std::string>();
  });
  FakeBookPrompts prompts;
  prompts.scriptPasswords({"one", "two"});
  {
    OpenPasswordScope scope(&prompts);
    EXPECT_EQ(::getDocOpenPassword(), "one");
    EXPECT_EQ(::getDocOpenPassword(), "two");
    EXPECT_EQ(scope.Attempts(), 2);
  }
  {
    OpenPasswordScope withoutPrompts(nullptr);
    EXPECT_EQ(::getDocOpenPassword(), std::nullopt);
  }
  EXPECT_EQ(prompts.passwordAsks[1].attempt, 2);
  EXPECT_EQ(::getDocOpenPassword(), std::nullopt);
  EXPECT_EQ(outerCalls, 1);
  setPasswordPrompt(before);
}

// A password with letters outside ASCII opens the document whichever revision wrote it: revision 6 stores the
// UTF-8 bytes, the older ones a single-byte encoding of the same letters.
TEST(OpenPassword, NonAsciiPasswordsOpenEveryRevision) {
  BookSurroundings env;
  const QString plain = env.path("plain.pdf");
  ASSERT_TRUE(booktest::writeFile(plain, booktest::pagesDocument(1)));
  struct Case {
    int revision;
    std::string stored;  // the bytes the writer keys the file with
  };
  const std::string typed = "caf\xc3\xa9";  // "café" as typed
  const Case cases[] = {{6, typed}, {4, "caf\xe9"}, {3, "caf\xe9"}};
  for (const Case& c : cases) {
    const QString secret = env.path(QString("secret%1.pdf").arg(c.revision));
    ASSERT_TRUE(booktest::encryptDocument(plain, secret, c.stored, "owner-" + c.stored, c.revision));
    FakeBookPrompts prompts;
    prompts.scriptPasswords({"wrong", typed});
    CMyPDF pdf;
    ErrorRecorder quiet;
    OpenPasswordScope scope(&prompts);
    EXPECT_TRUE(pdf.Open({}, secret, true)) << "revision " << c.revision;
    EXPECT_EQ(scope.Attempts(), 2) << "revision " << c.revision;
  }
}

}  // namespace
