#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// A button bar as a skin describes it: the bar's state images and its buttons, each sending one command. The
// window's image command map takes it over: the bar's images replace the map's (a null one keeps the map's), and
// every button takes the bar's hover, pressed and fourth-state images unless it has a bitmap of its own.
struct SkinButtonBar {
  // The alignments a text button can be given.
  static constexpr int kAlignRight = 2;
  static constexpr int kAlignCenter = 6;

  struct Button {
    int number = 0;  // its "%02d" number in the settings file
    int commandId = 0;
    QRect rect;
    // Text buttons.
    bool text = false;
    bool bold = false;
    bool italic = false;
    std::optional<int> alignment;  // none keeps the button's own
    std::optional<QColor> color;
    QString fontName;               // empty keeps the button's own
    std::optional<int> nextButton;  // the number of the button that follows this one
    // Bitmap buttons: their own image, which drops the hover and pressed images.
    QImage image;
  };

  QImage plain, pushed, over, cleared;
  std::vector<Button> buttons;
};

// The command a button name stands for; 0 for none.
using SkinCommandLookup = std::function<int(const QString& name)>;

// The bar of the named settings file of the skin folder. Null without that file or without a "Plain" image.
// A button whose definition lacks a part, or whose name has no command, is left out.
std::optional<SkinButtonBar> LoadSkinButtonBar(const QString& settingsFile, const SkinCommandLookup& commandOf);

// "name, left, top, width, height": the name and the rectangle; null when a part is missing or an edge of the
// rectangle lies beyond the integers.
std::optional<std::pair<QString, QRect>> ParseSkinButtonDefinition(const QString& definition);
