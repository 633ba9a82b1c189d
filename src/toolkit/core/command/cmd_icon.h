#pragma once

#include <QBrush>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <map>
#include <optional>
#include <vector>

#include "toolkit/core/archive/archive.h"

namespace velto::toolkit {

// The image of a command as menus, bars and buttons draw it: either a bitmap with a transparent colour (as cut from a
// tool-bar picture) or an icon with its own transparency. A bitmap-based icon makes its icon image on first use and
// keeps it; the disabled look, a light silhouette tinted with a colour of the installed theme, is made on first use
// too. Both caches go when the image, the tint or the factor changes. GUI thread only.
class CExtCmdIcon {
 public:
  enum class PaintState { kNormal = 0, kEmbossed = 1, kMono = 2, kDisabled = 3 };

  CExtCmdIcon() = default;
  CExtCmdIcon(const QImage& bitmap, std::optional<QRgb> transparent, const QRect* source = nullptr);
  explicit CExtCmdIcon(const QImage& icon) { AssignFromHandle(icon); }
  CExtCmdIcon(const CExtCmdIcon& other) { AssignFrom(other); }
  CExtCmdIcon& operator=(const CExtCmdIcon& other) {
    AssignFrom(other);
    return *this;
  }
  virtual ~CExtCmdIcon() = default;

  bool IsEmpty() const { return m_bitmap.isNull() && m_icon.isNull(); }
  void Empty();
  // The stored form: a kind byte, then the bitmap with its transparent colour or the icon's colour and mask images.
  void Serialize(ArchiveWriter& out) const;
  // False when the stored form is damaged; the icon is then empty.
  bool Serialize(ArchiveReader& in);

  void AssignFrom(const CExtCmdIcon& other);
  // An icon image with its own alpha; held as it is.
  void AssignFromHandle(const QImage& icon);
  // A bitmap whose `transparent` pixels are not drawn; `source` cuts a part of it.
  void AssignFromBitmap(const QImage& bitmap, std::optional<QRgb> transparent, const QRect* source = nullptr);

  QSize GetSize() const;
  bool IsBitmapBased() const { return !m_bitmap.isNull(); }
  const QImage& GetBitmapHandle() const { return m_bitmap; }
  std::optional<QRgb> GetTransparentColor() const { return m_transparent; }

  // A 32-bit copy of the image and a transparent colour that the image uses nowhere else (or, without `forPixels`,
  // the bitmap's own); `colors`, when asked, lists the image's colours with the transparent one first.
  bool GetEditableBitmap(QImage& bitmap, QRgb& transparent, std::vector<QRgb>* colors = nullptr,
                         bool forPixels = true) const;
  // The image with transparency, made from the bitmap first when needed. With `mapSysColors` the classic greys of
  // tool-bar pictures become the current button colours.
  const QImage& GetIconHandle(bool mapSysColors = true) const;
  // Takes the image out: the caller gets it and the icon is left empty.
  QImage ExtractHICON(bool mapSysColors = true);
  // The tinted disabled look, or null without a tint colour.
  const QImage& GetDisabledIconHandle() const;
  // Everything a menu or button needs: the normal image, and the disabled look when there is one.
  QIcon toQIcon() const;

  void SyncSysColors();
  void OnSysColorChange() { SyncSysColors(); }
  void OnSettingChange() { SyncSysColors(); }
  void OnDisplayChange() { SyncSysColors(); }
  void OnThemeChanged() { SyncSysColors(); }

  bool GenerateDisabledIcon() const;
  void Paint(QPainter& painter, QPoint topLeft, PaintState state = PaintState::kNormal,
             const QBrush& brush = Qt::black) const;
  void CollectColors(std::map<QRgb, int>& counts) const;
  int GetBitsPerPixel() const;
  bool AssignScaled(const CExtCmdIcon& other, int width, int height);

  std::optional<QRgb> GetDisabledColor() const { return m_disabledColor; }
  std::optional<QRgb> SetDisabledColor(std::optional<QRgb> color);
  double GetDisabledFactor() const { return m_disabledFactor; }
  double SetDisabledFactor(double factor);

  // A check mark, a radio dot or a plain box on a background; a null colour takes the theme's mark colour or magenta.
  bool GenerateBitmap(std::optional<QRgb> mark, std::optional<QRgb> background, int width, int height);
  bool GenerateBitmapAlt(std::optional<QRgb> mark, std::optional<QRgb> background, int width, int height);
  bool GenerateBitmapFromParams(std::optional<QRgb> color, int width, int height);

 private:
  void DropCaches() const;
  bool GenerateMark(const char* const* rows, std::optional<QRgb> mark, std::optional<QRgb> background, int width,
                    int height);

  QImage m_bitmap;
  std::optional<QRgb> m_transparent;
  QImage m_icon;
  // Caches: the icon image made from the bitmap (and whether it was mapped), and the disabled look.
  mutable QImage m_iconFromBitmap;
  mutable bool m_iconMapped = false;
  mutable QImage m_disabled;
  std::optional<QRgb> m_disabledColor;
  double m_disabledFactor = 1.4;
};

// The bitmap as it should be drawn: `transparent` pixels get alpha 0. With `mapSysColors` the classic greys become
// the installed look's shadow, face and light colours.
QImage imageFromBitmap(const QImage& bitmap, std::optional<QRgb> transparent, bool mapSysColors);

}  // namespace velto::toolkit
