#pragma once

#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace panetest {

// A document whose pages show the given lines of Helvetica text, one line under the other from the top.
std::string linesDocument(const std::vector<std::vector<std::string>>& pages, int width = 400, int height = 400);

// A picture of the widget as NAME.png in the folder that VELTO_SHOTS names, for a person to look at; nothing
// without it.
void keepPicture(QWidget& widget, const QString& name);

// The program's texts in the language (a language id of the resource manager) while it lives.
class InLanguage {
 public:
  explicit InLanguage(int language);
  ~InLanguage();

 private:
  int before_;
  bool custom_;
};

}  // namespace panetest
