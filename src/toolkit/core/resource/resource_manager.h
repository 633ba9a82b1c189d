#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "toolkit/core/resource/resource_types.h"

namespace velto::toolkit {

// The kinds of resources, each in a folder of its own under a language's folder.
enum class ResourceType { kMenu, kToolBar, kAccelerators, kDialog, kBitmap, kStrings };

// Finds the program's resources (menus, tool bars, accelerators, dialogs, pictures, strings) in the language in
// force, with English as the fallback. Resources are text files named after their ids, under
// "<root>/<language>/<kind>/": the roots searched are those added (first added, first searched) and then the ones
// compiled into the program. Also decides whether windows are laid out right to left. GUI thread only.
class CExtResourceManager {
 public:
  static constexpr int kEnglish = 1033;
  static constexpr int kKorean = 1042;

  // `userLanguage`: the user's default language id; 0 asks the system.
  explicit CExtResourceManager(int userLanguage = 0);
  virtual ~CExtResourceManager() = default;

  // The installed manager, made on first use.
  static CExtResourceManager& Get();
  // Installs a manager (null: a new default one); the previous one is deleted.
  static void Install(std::unique_ptr<CExtResourceManager> manager);

  bool IsCustomLanguageMode() const { return customLanguage_; }
  void SetCustomLanguageMode(bool on) { customLanguage_ = on; }
  virtual bool IsRightToLeft() const;
  int GetRtlMode() const { return rtlMode_; }
  int SetRtlMode(int mode);
  int GetLanguage() const { return language_; }
  void SetLanguage(int language) { language_ = language; }
  static int GetFallbackLanguage() { return kEnglish; }
  int GetUserDefaultLanguage() const { return userLanguage_; }

  // A folder searched before the compiled-in resources.
  void AddRoot(const QString& folder);

  // The bytes of a resource, the language it was found in and its path; false when there is none. Without custom
  // language mode the user's language is searched first.
  bool LoadResourceBufferEx(QByteArray& buffer, ResourceType type, const QString& name, int language, int fallback,
                            int* foundLanguage = nullptr, QString* path = nullptr) const;
  bool LoadResourceBufferCurrent(QByteArray& buffer, ResourceType type, const QString& name,
                                 int* foundLanguage = nullptr, QString* path = nullptr) const;

  // The string of an id. In custom language mode an id whose table has no such entry gives false, one with an empty
  // entry true; otherwise true only for a non-empty string.
  bool LoadStringEx(QString& text, int id, int language, int fallback, int* foundLanguage = nullptr) const;
  bool LoadString(QString& text, int id, int* foundLanguage = nullptr) const;

  std::optional<MenuResource> LoadMenu(const QString& name, int* foundLanguage = nullptr) const;
  std::optional<std::vector<Accelerator>> LoadAccelerators(const QString& name) const;
  std::optional<ToolBarResource> LoadToolBar(const QString& name) const;
  QImage LoadBitmap(const QString& name) const;
  std::optional<DialogTemplate> LoadDialog(const QString& name) const;

  // The folder name of a language: "en", "ko", or "lang-<id>" for the others.
  static QString LanguageFolder(int language);
  // The resource name of an id: its registered name.
  static QString ResourceName(int id);

 private:
  std::vector<int> SearchOrder(int language, int fallback) const;
  std::optional<QString> FindFile(ResourceType type, const QString& name, int language, int* foundLanguage) const;
  const QHash<int, QString>* StringTable(int language) const;

  bool customLanguage_ = false;
  int language_ = kEnglish;
  int rtlMode_ = -1;
  int userLanguage_ = kEnglish;
  QStringList roots_;
  mutable QHash<int, std::optional<QHash<int, QString>>> strings_;
  // The menus parsed, by file, with the text each was parsed from.
  mutable QHash<QString, std::pair<QByteArray, MenuResource>> menus_;
};

// The ids of the languages written right to left.
bool isRightToLeftLanguage(int language);

}  // namespace velto::toolkit
