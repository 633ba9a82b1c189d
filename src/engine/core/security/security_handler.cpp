#include "engine/core/security/security_handler.h"

#include <algorithm>

#include "engine/core/base/error.h"
#include "engine/core/security/book_services.h"
#include "engine/core/security/decrypt.h"
#include "engine/core/security/password_forms.h"

namespace {
constexpr int kMaxPrompts = 3;
}

std::unique_ptr<SecurityHandler> SecurityHandler::make(PDFDoc* doc, const Object& encryptDict, const Object& fileId) {
  const Object filter = encryptDict.dictLookup("Filter");
  if (!filter.isName()) {
    error(errSyntaxError, -1, "Missing or invalid 'Filter' entry in encryption dictionary");
    return nullptr;
  }
  if (filter.getName() != "Standard") {
    error(errSyntaxError, -1, "Couldn't find the '{0:s}' security handler", filter.getName());
    return nullptr;
  }
  auto handler = std::make_unique<StandardSecurityHandler>(doc, encryptDict, fileId);
  handler->filterName_ = GString(std::string_view(filter.getName()));
  return handler;
}

bool SecurityHandler::checkEncryption(const GString* ownerPassword, const GString* userPassword) {
  if (isUnencrypted()) return true;  // Identity crypt filters: nothing to authorise
  std::unique_ptr<SecurityAuthData> authData;
  if (ownerPassword || userPassword) authData = makeAuthData(ownerPassword, userPassword);
  bool ok = authorize(authData.get());
  for (int prompts = 0; !ok && prompts < kMaxPrompts; ++prompts) {
    authData = getAuthData();
    if (!authData) break;
    ok = authorize(authData.get());
  }
  if (!ok) error(errCommandLine, -1, "Incorrect password");
  return ok;
}

void SecurityHandler::setStatusMessage(int code, GString text) {
  statusCode_ = code;
  statusText_ = std::move(text);
}

bool SecurityHandler::canPrintJob(PDFDoc*, std::string_view) const { return canPrint(); }

StandardSecurityHandler::StandardSecurityHandler(PDFDoc* doc, const Object& encryptDict, const Object& fileId)
    : SecurityHandler(doc) {
  ok_ = readDictionary(encryptDict, fileId);
  setMethodName(LoadResStringAsGString(kResStandardSecurityName));
}

bool StandardSecurityHandler::readDictionary(const Object& encryptDict, const Object& fileId) {
  const Object v = encryptDict.dictLookup("V"), r = encryptDict.dictLookup("R"),
               length = encryptDict.dictLookup("Length"), o = encryptDict.dictLookup("O"),
               u = encryptDict.dictLookup("U"), oe = encryptDict.dictLookup("OE"), ue = encryptDict.dictLookup("UE"),
               p = encryptDict.dictLookup("P");
  if (!v.isInt() || !r.isInt() || !p.isInt() || !o.isString() || !u.isString()) {
    error(errSyntaxError, -1, "Weird encryption info");
    setStatusMessage(-1, LoadResStringAsGString(kResBadSecurityInfo));
    return false;
  }
  encVersion_ = v.getInt();
  encRevision_ = r.getInt();
  const bool unicodeRevision = encRevision_ == 5 || encRevision_ == 6;
  const bool keysFit = unicodeRevision ? o.getString().size() >= 48 && u.getString().size() >= 48 && oe.isString() &&
                                             ue.isString() && oe.getString().size() == 32 && ue.getString().size() == 32
                                       : encRevision_ <= 4 && o.getString().size() == 32 && u.getString().size() == 32;
  if (!keysFit) {
    error(errSyntaxError, -1, "Invalid encryption key length");
    return false;
  }
  encAlgorithm_ = cryptRC4;
  fileKeyLength_ = encRevision_ == 2 || !length.isInt() ? 5 : length.getInt() / 8;
  encryptMetadata_ = true;
  if ((encVersion_ == 4 || encVersion_ == 5) && encRevision_ >= 4 && encRevision_ <= 6) applyCryptFilters(encryptDict);
  permFlags_ = p.getInt();
  ownerKey_ = o.getString();
  userKey_ = u.getString();

  int maxKeyLength;
  if ((encVersion_ == 1 || encVersion_ == 2) && (encRevision_ == 2 || encRevision_ == 3)) {
    const Object first = fileId.isArray() ? fileId.arrayGet(0) : Object();
    fileId_ = first.isString() ? first.getString() : GString();
    maxKeyLength = 16;
  } else if (encVersion_ == 5 && unicodeRevision) {
    fileId_ = GString();
    ownerEnc_ = oe.getString();
    userEnc_ = ue.getString();
    maxKeyLength = 32;
  } else if (encVersion_ == -1 && encRevision_ == -1) {
    return false;
  } else {
    error(errUnimplemented, -1, "Unsupported version/revision ({0:d}/{1:d}) of Standard security handler", encVersion_,
          encRevision_);
    setStatusMessage(-1, FormatResStringAsGString(kResUnsupportedSecurityRevision, encVersion_, encRevision_));
    return false;
  }
  if (fileKeyLength_ > maxKeyLength || fileKeyLength_ <= 0) fileKeyLength_ = maxKeyLength;
  return true;
}

// Crypt filters (PDF 1.5 and later): only the case where strings and streams use one filter is understood.
void StandardSecurityHandler::applyCryptFilters(const Object& encryptDict) {
  const Object cf = encryptDict.dictLookup("CF"), stmF = encryptDict.dictLookup("StmF"),
               strF = encryptDict.dictLookup("StrF");
  if (!cf.isDict() || !stmF.isName() || !strF.isName() || stmF.getName() != strF.getName()) return;
  if (stmF.getName() == "Identity") {
    encVersion_ = encRevision_ = -1;
  } else if (const Object filter = cf.dictLookup(stmF.getName()); filter.isDict()) {
    const Object cfm = filter.dictLookup("CFM"), length = filter.dictLookup("Length");
    if (cfm.isName("V2")) {
      encVersion_ = 2;
      encRevision_ = 3;
      encAlgorithm_ = cryptRC4;
      // Writers give this length in bytes or, as the standard says, in bits.
      if (length.isInt()) fileKeyLength_ = length.getInt() >= 40 ? length.getInt() / 8 : length.getInt();
    } else if (cfm.isName("AESV2")) {
      encVersion_ = 2;
      encRevision_ = 3;
      encAlgorithm_ = cryptAES128;
      fileKeyLength_ = 16;
    } else if (cfm.isName("AESV3")) {
      encVersion_ = 5;
      encAlgorithm_ = cryptAES256;
      if (encRevision_ != 5 && encRevision_ != 6) encRevision_ = 6;
      fileKeyLength_ = 32;
    }
  }
  if (const Object meta = encryptDict.dictLookup("EncryptMetadata"); meta.isBool()) encryptMetadata_ = meta.getBool();
}

std::unique_ptr<SecurityAuthData> StandardSecurityHandler::makeAuthData(const GString* ownerPassword,
                                                                        const GString* userPassword) {
  return std::make_unique<StandardAuthData>(ownerPassword ? std::optional(*ownerPassword) : std::nullopt,
                                            userPassword ? std::optional(*userPassword) : std::nullopt);
}

std::unique_ptr<SecurityAuthData> StandardSecurityHandler::getAuthData() {
  const std::optional<std::string> typed = getDocOpenPassword();
  if (!typed) return nullptr;
  return std::make_unique<StandardAuthData>(GString(std::string_view(*typed)), GString(std::string_view(*typed)));
}

bool StandardSecurityHandler::authorize(const SecurityAuthData* authData) {
  if (!ok_) return false;
  const auto* data = dynamic_cast<const StandardAuthData*>(authData);
  if (authData && !data) return false;
  // Each password is tried in every byte form a writer may have stored it in; forms of the two roles go together.
  const auto forms = [&](const std::optional<GString>& password) {
    return password ? passwordForms(password->view(), encRevision_) : std::vector<std::string>{};
  };
  const std::vector<std::string> owners = data ? forms(data->ownerPassword) : std::vector<std::string>{};
  const std::vector<std::string> users = data ? forms(data->userPassword) : std::vector<std::string>{};
  const std::size_t attempts = std::max<std::size_t>({owners.size(), users.size(), 1});
  for (std::size_t i = 0; i < attempts; ++i) {
    std::optional<std::string_view> owner, user;
    if (!owners.empty()) owner = owners[std::min(i, owners.size() - 1)];
    if (!users.empty()) user = users[std::min(i, users.size() - 1)];
    if (Decrypt::makeFileKey(encRevision_, fileKeyLength_, ownerKey_, userKey_, ownerEnc_, userEnc_, permFlags_,
                             fileId_, owner, user, fileKey_.data(), encryptMetadata_, ownerPasswordOk_))
      return true;
  }
  return false;
}
