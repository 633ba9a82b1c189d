#pragma once

#include <QString>
#include <QTemporaryFile>

// A scrap's working file: a new file of a unique name in the program's private temporary folder, readable by this
// user alone, removed with this object whatever the work on it did (also when a writer replaced it).
class ScrapFile {
 public:
  ScrapFile();
  ~ScrapFile();
  ScrapFile(const ScrapFile&) = delete;
  ScrapFile& operator=(const ScrapFile&) = delete;

  // Empty when no file could be made.
  const QString& path() const { return path_; }
  bool isValid() const { return !path_.isEmpty(); }

 private:
  QString path_;
};
