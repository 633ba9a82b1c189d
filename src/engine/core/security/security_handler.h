#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"
#include "engine/core/security/crypt_algorithm.h"

class PDFDoc;

// What a security handler authorises a document with; each handler knows its own kind.
class SecurityAuthData {
 public:
  virtual ~SecurityAuthData() = default;
};

// Decides whether an encrypted document may be opened and with which key, and answers the permission queries. One
// per encrypted document, made and authorised under the document lock while it opens; read-only afterwards.
class SecurityHandler {
 public:
  // The handler that the encryption dictionary's /Filter names, or null after an error report. fileId is the
  // trailer's /ID value.
  static std::unique_ptr<SecurityHandler> make(PDFDoc* doc, const Object& encryptDict, const Object& fileId);

  explicit SecurityHandler(PDFDoc* doc) : doc_(doc) {}
  virtual ~SecurityHandler() = default;
  SecurityHandler(const SecurityHandler&) = delete;
  SecurityHandler& operator=(const SecurityHandler&) = delete;

  // Authorises with the caller's passwords (none: the empty user password), then with up to three typed passwords;
  // a cancelled prompt ends the attempts. Reports "Incorrect password" when nothing opened the document.
  bool checkEncryption(const GString* ownerPassword, const GString* userPassword);

  // The code and text that explain a failed open to the user.
  void setStatusMessage(int code, GString text);
  int getStatusCode() const { return statusCode_; }
  const GString* getStatusText() const { return statusText_ ? &*statusText_ : nullptr; }
  const GString* getMethodName() const { return methodName_ ? &*methodName_ : nullptr; }
  const GString& getFilterName() const { return filterName_; }
  PDFDoc* getDoc() const { return doc_; }

  virtual bool isUnencrypted() const { return false; }
  virtual std::unique_ptr<SecurityAuthData> makeAuthData(const GString* ownerPassword, const GString* userPassword) = 0;
  // Asks the user; null when cancelled.
  virtual std::unique_ptr<SecurityAuthData> getAuthData() = 0;
  virtual bool authorize(const SecurityAuthData* authData) = 0;
  virtual int getPermissionFlags() const = 0;
  virtual bool getOwnerPasswordOk() const = 0;
  virtual const std::uint8_t* getFileKey() const = 0;
  virtual int getFileKeyLength() const = 0;
  virtual int getEncVersion() const = 0;
  virtual CryptAlgorithm getEncAlgorithm() const = 0;
  // Whether the document's metadata streams are enciphered too.
  virtual bool getEncryptMetadata() const { return true; }

  // Permission queries: what /P allows, whichever password opened the document.
  virtual bool canPrintJob(PDFDoc* doc, std::string_view printerName) const;
  virtual bool canPrint() const { return getPermissionFlags() & 0x04; }
  virtual bool canModify() const { return getPermissionFlags() & 0x08; }
  virtual bool canCopy() const { return getPermissionFlags() & 0x10; }
  virtual bool canAddNotes() const { return getPermissionFlags() & 0x20; }
  virtual bool canSave() const { return true; }
  virtual bool canAnnotate() const { return canAddNotes(); }

 protected:
  void setMethodName(GString name) { methodName_ = std::move(name); }

 private:
  PDFDoc* doc_;
  int statusCode_ = 0;
  std::optional<GString> statusText_;
  std::optional<GString> methodName_;
  GString filterName_;
};

// The passwords the standard handler tries: a typed password is tried as both.
class StandardAuthData : public SecurityAuthData {
 public:
  StandardAuthData(std::optional<GString> owner, std::optional<GString> user)
      : ownerPassword(std::move(owner)), userPassword(std::move(user)) {}
  std::optional<GString> ownerPassword;
  std::optional<GString> userPassword;
};

// The standard password handler of the PDF standard, revisions 2 to 6.
class StandardSecurityHandler : public SecurityHandler {
 public:
  StandardSecurityHandler(PDFDoc* doc, const Object& encryptDict, const Object& fileId);

  bool isOk() const { return ok_; }
  bool isUnencrypted() const override { return encVersion_ == -1 && encRevision_ == -1; }
  std::unique_ptr<SecurityAuthData> makeAuthData(const GString* ownerPassword, const GString* userPassword) override;
  std::unique_ptr<SecurityAuthData> getAuthData() override;
  bool authorize(const SecurityAuthData* authData) override;
  int getPermissionFlags() const override { return permFlags_; }
  bool getOwnerPasswordOk() const override { return ownerPasswordOk_; }
  const std::uint8_t* getFileKey() const override { return fileKey_.data(); }
  int getFileKeyLength() const override { return fileKeyLength_; }
  int getEncVersion() const override { return encVersion_; }
  int getEncRevision() const { return encRevision_; }
  CryptAlgorithm getEncAlgorithm() const override { return encAlgorithm_; }
  bool getEncryptMetadata() const override { return encryptMetadata_; }

 private:
  bool readDictionary(const Object& encryptDict, const Object& fileId);
  void applyCryptFilters(const Object& encryptDict);

  int permFlags_ = 0;
  bool ownerPasswordOk_ = false;
  std::array<std::uint8_t, 32> fileKey_{};
  int fileKeyLength_ = 0;
  int encVersion_ = 0;
  int encRevision_ = 0;
  CryptAlgorithm encAlgorithm_ = cryptRC4;
  bool encryptMetadata_ = true;
  GString ownerKey_, userKey_;
  GString ownerEnc_, userEnc_;
  GString fileId_;
  bool ok_ = false;
};
