/*
 * Opens encrypted documents through SecurityHandler and checks the password rules, the key
 * parameters and the messages. Dictionaries come either from files that qpdf encrypts during the
 * test or from text read by PdfValueText; both handlerFor functions turn them into a handler, and
 * checkEncryption then tries the caller's password and the prompt. The prompt and the resource
 * string loader are global settings, so tests install their own before the call and put the old
 * ones back. The qpdf cases need that program on the path.
 */
#include "engine/core/security/security_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/security/book_services.h"
#include "pdf_value_text.h"
#include "qpdf_fixture.h"
#include "support/error_recorder.h"

namespace {

// Installs a prompt that types the given passwords in turn, then cancels, and counts the prompts.
class TypedPasswords {
 public:
  // The installed prompt holds a pointer to this object, so the object must stay where it is until
  // its destructor has put the previous prompt back.
  explicit TypedPasswords(std::vector<std::string> typed) : typed_(std::move(typed)) {
    previous_ = setPasswordPrompt([this]() -> std::optional<std::string> {
      // A cancelled prompt isn't counted: with no passwords listed, asked() stays 0 even if the
      // prompt was shown.
      if (asked_ >= typed_.size()) return std::nullopt;
      return typed_[asked_++];
    });
  }
  ~TypedPasswords() { setPasswordPrompt(std::move(previous_)); }
  std::size_t asked() const { return asked_; }

 private:
  std::vector<std::string> typed_;
  // Both the index of the next password and the number already handed out.
  std::size_t asked_ = 0;
  PasswordPrompt previous_;
};

// The cast is unchecked and right only for dictionaries whose filter is Standard. Ownership moves
// from one pointer to the other, and a null handler stays null.
std::unique_ptr<StandardSecurityHandler> handlerFor(const EncryptedFixture& f) {
  auto handler = SecurityHandler::make(nullptr, f.encryptDict, f.fileId);
  return std::unique_ptr<StandardSecurityHandler>(static_cast<StandardSecurityHandler*>(handler.release()));
}

// What the handler should report for a file encrypted with args. The key length is in bytes, so 40
// bits are 5. AES-128 reports version 2 just as RC4-128 does, and only the algorithm tells them
// apart.
struct QpdfCase {
  const char* name;
  const char* args;
  int version;
  int keyLength;
  CryptAlgorithm algorithm;
};

const QpdfCase kQpdfCases[] = {
    {"RC4-40", "user owner 40", 1, 5, cryptRC4},
    {"RC4-128", "user owner 128 --use-aes=n", 2, 16, cryptRC4},
    {"AES-128", "user owner 128 --use-aes=y", 2, 16, cryptAES128},
    {"AES-256 revision 5", "user owner 256 --force-R5", 5, 32, cryptAES256},
    {"AES-256 revision 6", "user owner 256", 5, 32, cryptAES256},
};

// Documents encrypted by an outside tool open with either password: the caller's is tried as the owner password, a
// typed one in both roles. Only the owner's sets the owner flag.
TEST(StandardSecurityHandler, OpensQpdfDocumentsWithEitherPassword) {
  for (const QpdfCase& c : kQpdfCases) {
    SCOPED_TRACE(c.name);
    const auto fixture = EncryptedFixture::make(c.args);
    ASSERT_TRUE(fixture);
    for (const bool owner : {true, false}) {
      // In the owner round nothing can be typed, so the given password alone must open the file.
      // In the user round nothing is given, and the one typed password must do.
      TypedPasswords typed(owner ? std::vector<std::string>{} : std::vector<std::string>{"user"});
      auto handler = handlerFor(*fixture);
      ASSERT_TRUE(handler && handler->isOk());
      const GString given("owner");
      EXPECT_TRUE(handler->checkEncryption(owner ? &given : nullptr, nullptr));
      EXPECT_EQ(handler->getOwnerPasswordOk(), owner);
      EXPECT_EQ(typed.asked(), owner ? 0u : 1u);
      EXPECT_EQ(handler->getEncVersion(), c.version);
      EXPECT_EQ(handler->getFileKeyLength(), c.keyLength);
      EXPECT_EQ(handler->getEncAlgorithm(), c.algorithm);
      // In two's complement, -4 has every bit set except the lowest two.
      EXPECT_EQ(handler->getPermissionFlags(), -4);
      EXPECT_EQ(handler->getFilterName(), "Standard");
    }
  }
}

TEST(StandardSecurityHandler, ThreeWrongPromptsGiveIncorrectPassword) {
  const auto fixture = EncryptedFixture::make("user owner 256");
  ASSERT_TRUE(fixture);
  {
    ErrorRecorder errors;
    // The fourth password would open the document, so a count of 3 shows that the handler gives up
    // after three prompts. The password passed by the caller doesn't use up one of them.
    TypedPasswords typed({"wrong", "also wrong", "still wrong", "user"});
    auto handler = handlerFor(*fixture);
    const GString given("nope");
    EXPECT_FALSE(handler->checkEncryption(&given, nullptr));
    EXPECT_EQ(typed.asked(), 3u);
    // One message for the whole attempt, not one for each wrong password.
    EXPECT_EQ(errors.messages(), std::vector<std::string>{"Incorrect password"});
    EXPECT_EQ(handler->getStatusCode(), 0);
  }
  {
    // A typed password is tried as owner and as user password; a cancel ends the prompts.
    TypedPasswords typed({"wrong", "user"});
    auto handler = handlerFor(*fixture);
    EXPECT_TRUE(handler->checkEncryption(nullptr, nullptr));
    EXPECT_EQ(typed.asked(), 2u);
    EXPECT_FALSE(handler->getOwnerPasswordOk());
  }
  {
    TypedPasswords typed({});
    auto handler = handlerFor(*fixture);
    EXPECT_FALSE(handler->checkEncryption(nullptr, nullptr));
    // The prompt cancels at once, and a cancel isn't counted.
    EXPECT_EQ(typed.asked(), 0u);
  }
}

TEST(StandardSecurityHandler, EmptyUserPasswordNeverPrompts) {
  for (const char* args : {"'' owner 128 --use-aes=n", "'' owner 256"}) {
    const auto fixture = EncryptedFixture::make(args);
    ASSERT_TRUE(fixture) << args;
    // Would open the document if asked for, so only the count shows that no prompt came up.
    TypedPasswords typed({"owner"});
    auto handler = handlerFor(*fixture);
    const GString wrong("not the owner password");
    EXPECT_TRUE(handler->checkEncryption(&wrong, nullptr)) << args;
    EXPECT_EQ(typed.asked(), 0u) << args;
    // The document opened through its user password; the wrong password from the caller neither
    // stopped that nor gave owner rights.
    EXPECT_FALSE(handler->getOwnerPasswordOk());
  }
}

// Revisions 5 and 6 read at most 127 bytes of a password, the older ones 32.
TEST(StandardSecurityHandler, LongPasswordsAreCutByRevision) {
  // Each file is encrypted with a password of exactly the longest length, and the typed one has
  // "extra" behind it. It matches only if the handler cuts it at the same place as the writer did.
  const std::string r6(127, 'p'), r3(32, 'q');
  const struct {
    std::string args, typed;
  } cases[] = {{r6 + " owner 256", r6 + "extra"}, {r3 + " owner 128 --use-aes=n", r3 + "extra"}};
  for (const auto& c : cases) {
    const auto fixture = EncryptedFixture::make(c.args);
    ASSERT_TRUE(fixture);
    TypedPasswords typed({c.typed});
    auto handler = handlerFor(*fixture);
    EXPECT_TRUE(handler->checkEncryption(nullptr, nullptr));
    EXPECT_EQ(typed.asked(), 1u);
  }
}

// Non-ASCII passwords: qpdf stores them as UTF-8 for AES-256 and in PDFDocEncoding for the older revisions.
TEST(StandardSecurityHandler, NonAsciiPasswordsOpenInTheFormTheWriterUsed) {
  for (const char* args : {"caf\xc3\xa9-\xe2\x82\xac owner 256", "caf\xc3\xa9-\xe2\x82\xac owner 128 --use-aes=y"}) {
    const auto fixture = EncryptedFixture::make(args);
    ASSERT_TRUE(fixture) << args;
    // Typed as UTF-8 both times. In PDFDocEncoding the accented letter is the single byte 0xE9 and
    // the euro sign 0xA0, so for the older revision the handler has to convert the text before it
    // can match.
    TypedPasswords typed({"caf\xc3\xa9-\xe2\x82\xac"});
    auto handler = handlerFor(*fixture);
    EXPECT_TRUE(handler->checkEncryption(nullptr, nullptr)) << args;
  }
}

// Builds a handler from dictionary text alone. The default id is an array with one string of two
// bytes, enough for tests that never derive a matching key.
std::unique_ptr<StandardSecurityHandler> handlerFor(std::string_view dict, std::string_view id = "[<0011>]") {
  auto handler = SecurityHandler::make(nullptr, PdfValueText(dict).read(), PdfValueText(id).read());
  return std::unique_ptr<StandardSecurityHandler>(static_cast<StandardSecurityHandler*>(handler.release()));
}

// Filler of the right size: 64 hexadecimal digits are 32 bytes, and the 96 used for AES-256 are
// 48. These let a handler be set up, but no password is expected to fit them.
const std::string kKeys32 = "/O <" + std::string(64, '1') + "> /U <" + std::string(64, '2') + ">";
const std::string kKeys48 = "/O <" + std::string(96, '1') + "> /U <" + std::string(96, '2') + "> /OE <" +
                            std::string(64, '3') + "> /UE <" + std::string(64, '4') + ">";

TEST(StandardSecurityHandler, KeyLengthsFollowTheDictionaryAndItsCryptFilter) {
  // Lengths in the result are bytes. Version 1 stays at 5 whatever Length says, version 2 without
  // a Length also gets 5, and a zero or negative one gives 16. Otherwise bits are divided by 8, so
  // 96 gives 12. AESV2 gives 16 even with a Length of 40. In a V2 crypt filter 40 is taken as bits
  // and gives 5, while 7 is taken as bytes already.
  const struct {
    std::string entries;
    int keyLength;
    CryptAlgorithm algorithm;
  } cases[] = {
      {"/V 1 /R 2 /Length 128", 5, cryptRC4},
      {"/V 2 /R 3", 5, cryptRC4},
      {"/V 2 /R 3 /Length 0", 16, cryptRC4},
      {"/V 2 /R 3 /Length -8", 16, cryptRC4},
      {"/V 2 /R 3 /Length 96", 12, cryptRC4},
      {"/V 4 /R 4 /CF << /F << /CFM /AESV2 /Length 128 >> >> /StmF /F /StrF /F", 16, cryptAES128},
      {"/V 4 /R 4 /CF << /F << /CFM /AESV2 >> >> /StmF /F /StrF /F", 16, cryptAES128},
      {"/V 4 /R 4 /CF << /F << /CFM /AESV2 /Length 40 >> >> /StmF /F /StrF /F", 16, cryptAES128},
      {"/V 4 /R 4 /CF << /F << /CFM /V2 /Length 128 >> >> /StmF /F /StrF /F", 16, cryptRC4},
      {"/V 4 /R 4 /CF << /F << /CFM /V2 /Length 40 >> >> /StmF /F /StrF /F", 5, cryptRC4},
      {"/V 4 /R 4 /CF << /F << /CFM /V2 /Length 7 >> >> /StmF /F /StrF /F", 7, cryptRC4},
  };
  for (const auto& c : cases) {
    auto handler = handlerFor("<< /Filter /Standard /P -4 " + kKeys32 + " " + c.entries + " >>");
    ASSERT_TRUE(handler->isOk()) << c.entries;
    EXPECT_EQ(handler->getFileKeyLength(), c.keyLength) << c.entries;
    EXPECT_EQ(handler->getEncAlgorithm(), c.algorithm) << c.entries;
  }
  auto aes256 = handlerFor("<< /Filter /Standard /P -4 " + kKeys48 +
                           " /V 5 /R 6 /Length 256 /CF << /F << /CFM /AESV3 /Length 256 >> >> /StmF /F /StrF /F >>");
  ASSERT_TRUE(aes256->isOk());
  EXPECT_EQ(aes256->getFileKeyLength(), 32);
  EXPECT_EQ(aes256->getEncAlgorithm(), cryptAES256);

  auto plainMetadata =
      handlerFor("<< /Filter /Standard /P -4 " + kKeys32 +
                 " /V 4 /R 4 /CF << /F << /CFM /AESV2 >> >> /StmF /F /StrF /F /EncryptMetadata false >>");
  EXPECT_FALSE(plainMetadata->getEncryptMetadata());
}

TEST(StandardSecurityHandler, IdentityFiltersMeanNoEncryption) {
  // There only to be counted: a prompt would raise asked() to 1.
  TypedPasswords typed({"x"});
  auto handler =
      handlerFor("<< /Filter /Standard /P -4 " + kKeys32 + " /V 4 /R 4 /CF << >> /StmF /Identity /StrF /Identity >>");
  EXPECT_TRUE(handler->isUnencrypted());
  EXPECT_TRUE(handler->checkEncryption(nullptr, nullptr));
  EXPECT_EQ(typed.asked(), 0u);
}

TEST(StandardSecurityHandler, MalformedDictionariesExplainThemselves) {
  // The loader is global and must be put back on the last line. The checks in this test are
  // EXPECT, which carry on after a failure, so that line is still reached.
  const auto previous = setResourceStringLoader([](int id) -> std::u16string {
    switch (id) {
      case kResUnsupportedSecurityRevision:
        return u"Unsupported version/revision(%d/%d) of the standard security.";
      case kResStandardSecurityName:
        return u"Standard Security(Password Security)";
      case kResBadSecurityInfo:
        return u"The security information of the document was wrong.";
      default:
        return u"";
    }
  });
  ErrorRecorder errors;
  // Even a handler that isn't ok goes through its three prompts before it refuses, hence three
  // passwords.
  TypedPasswords typed({"a", "b", "c"});
  // Streams use a cipher but strings use Identity; such a mixture is refused as unsupported, with
  // the 4/4 from V and R filled into the text.
  auto mixed = handlerFor("<< /Filter /Standard /P -4 " + kKeys32 +
                          " /V 4 /R 4 /CF << /F << /CFM /AESV2 >> >> /StmF /F /StrF /Identity >>");
  EXPECT_FALSE(mixed->isOk());
  EXPECT_EQ(mixed->getStatusCode(), -1);
  EXPECT_EQ(*mixed->getStatusText(), GString(u"Unsupported version/revision(4/4) of the standard security."));
  EXPECT_EQ(*mixed->getMethodName(), GString(u"Standard Security(Password Security)"));
  EXPECT_FALSE(mixed->checkEncryption(nullptr, nullptr));
  EXPECT_EQ(typed.asked(), 3u);

  // O is a number instead of a string, so the entries have the wrong types and the status becomes
  // -1.
  auto weird = handlerFor("<< /Filter /Standard /V 2 /R 3 /O 5 /U <00> >>");
  EXPECT_EQ(weird->getStatusCode(), -1);
  EXPECT_EQ(*weird->getStatusText(), GString(u"The security information of the document was wrong."));
  // Here the types are right but the keys are two bytes long. The handler isn't ok, yet its status
  // code stays 0, so the code alone doesn't tell whether it can be used.
  auto shortKeys = handlerFor("<< /Filter /Standard /V 2 /R 3 /P -4 /O <0011> /U <0011> >>");
  EXPECT_FALSE(shortKeys->isOk());
  EXPECT_EQ(shortKeys->getStatusCode(), 0);

  // No handler at all comes back for an unknown filter name or a missing Filter, so callers must
  // check for null.
  EXPECT_EQ(SecurityHandler::make(nullptr, PdfValueText("<< /Filter /Custom >>").read(), Object()), nullptr);
  EXPECT_EQ(SecurityHandler::make(nullptr, PdfValueText("<< /V 2 >>").read(), Object()), nullptr);
  // The messages of all the handlers above, in the order of the calls. Moving a block in this test
  // changes the list.
  EXPECT_EQ(errors.messages(), (std::vector<std::string>{
                                   "Unsupported version/revision (4/4) of Standard security handler",
                                   "Incorrect password",
                                   "Weird encryption info",
                                   "Invalid encryption key length",
                                   "Couldn't find the 'Custom' security handler",
                                   "Missing or invalid 'Filter' entry in encryption dictionary",
                               }));
  setResourceStringLoader(previous);
}

}  // namespace
