#pragma once

#include <QMenu>
#include <QPointer>
#include <QRect>
#include <array>
#include <cstdint>

#include "toolkit/core/resource/resource_types.h"

class QAction;
class QPainter;

namespace velto::toolkit {

// The toolkit's popup menu: a QMenu whose items are the command manager's actions for the commands of its command
// receiver. It is filled from a menu resource or a menu description, and tracked at a screen point, keeping clear of
// a rectangle (the button that opened it). A tracked menu deletes itself when it closes.
class CExtPopupMenuWnd : public QMenu {
 public:
  // How a tracked menu lines up with its point; the keyboard bit selects the first item at once.
  static constexpr std::uint32_t kAlignMask = 0x0F;
  static constexpr std::uint32_t kAlignRightToLeft = 3;
  static constexpr std::uint32_t kAlignLeftToRight = 4;
  static constexpr std::uint32_t kFromKeyboard = 0x40;
  // Tracking returns only once the menu has closed and its choice is made.
  static constexpr std::uint32_t kDoMessageLoop = 0x80;

  // The process-wide menu options, six switches that are all on until the program sets them.
  static constexpr int kShowBasicCommandsOnly = 0;
  static constexpr int kPaintRarelyUsedItems = 1;
  static constexpr int kOptionCount = 6;
  // False for an option number out of range.
  static bool MenuOption(int option);
  static void SetMenuOption(int option, bool on);
  // The opening animation kind.
  static int AnimationKind();
  static void SetAnimationKind(int kind);

  // Paints the soft shadow of a popup rectangle: a band of the given depth at its right and bottom in which the
  // brightness of what lies beneath runs from the darkest to the lightest limit (percent).
  class AnimationBitmaps {
   public:
    void Setup(QPainter& dc, const QRect& rect, const QRect& excludeOne, const QRect& excludeTwo, int depth,
               int darkest, int lightest, bool right, bool bottom, bool combine);
  };

  // One item as the painters see it: the bits of its state, and the control it hosts, if any.
  struct MENUITEMDATA {
    // The bits of flags1 and of flags2.
    static constexpr int kHasPopupBit = 0;
    static constexpr int kActiveBit = 1;
    static constexpr int kCheckedBit = 2;
    static constexpr int kEnabledBit = 5;
    static constexpr int kAboveRarelyUsedBit = 7;  // the item above is rarely used too
    static constexpr int kRadioBit = 2;            // in flags2

    std::uint8_t flags1 = 0;
    std::uint8_t flags2 = 0;
    QPointer<QWidget> inplaceWnd;
    std::uint16_t hostsInplaceWnd = 0;
    std::uint8_t inplaceState = 0;  // bit 0: the control is active
    bool separator = false;
    int iconColumnWidth = 0;

    bool SetRadioFlag(bool on);
    bool SetFlagBit7(bool on);
    QWidget* GetInplaceWnd() const { return hostsInplaceWnd != 0 ? inplaceWnd.data() : nullptr; }
    bool IsInplaceWndActive() const { return hostsInplaceWnd != 0 && (inplaceState & 1) != 0; }
  };

  CExtPopupMenuWnd();
  ~CExtPopupMenuWnd() override;

  // Makes the menu a popup of its owner, which becomes the command receiver. False without an owner.
  bool CreatePopupMenu(QWidget* owner);
  QWidget* GetCmdReceiver() const { return receiver_; }

  // Fills the menu from the first popup of a menu resource; the commands enter the receiver's profile. With
  // `runUpdate` the receiver's update handlers decide enabled and checked before the menu shows.
  bool LoadMenu(QWidget* receiver, const QString& resource, bool popupMenu = true, bool runUpdate = true);
  // Fills the menu from a menu description (such as a window's system menu).
  bool UpdateFromMenu(QWidget* receiver, const std::vector<MenuEntry>& entries, bool runUpdate = true);

  // Shows the menu at a screen point, aligned by `flags`, outside `exclude`. False when the menu is empty or has no
  // receiver: then it was not shown and the caller still owns it.
  bool TrackPopupMenu(std::uint32_t flags, QPoint point, const QRect& exclude = {});
  // Where the menu goes for a point, flags and rectangle to keep free, on the screen of the point.
  QRect PlacementFor(std::uint32_t flags, QPoint point, const QRect& exclude);
  int GetMenuWidth() { return sizeHint().width(); }

  // The bar whose button opened the menu, or null.
  QWidget* GetBarOwner() const { return barOwner_; }
  void SetBarOwner(QWidget* bar) { barOwner_ = bar; }
  // Whether the menu draws itself joined to the item that opened it.
  bool IsMenuJoinedToItem() const { return joined_; }
  void SetMenuJoinedToItem(bool joined) { joined_ = joined; }
  bool OnQueryLayoutRTL() const { return layoutDirection() == Qt::RightToLeft; }

  int ItemGetCount() const { return static_cast<int>(actions().size()); }
  // The record of the item at an index; an index out of range gives an empty record.
  MENUITEMDATA ItemGetInfo(int index) const;
  // Marks an item with the radio mark (or takes it away).
  void ItemSetRadio(int index, bool on);

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  QPointer<QWidget> receiver_;
  QPointer<QWidget> barOwner_;
  bool joined_ = false;
  bool tracked_ = false;
};

// Knows the popup menu being tracked, so that windows can ask whether one is open and close it.
class CExtPopupMenuTracker {
 public:
  static bool IsActive();
  // Closes the tracked popup menu with its open submenus.
  static void Cancel();
  static CExtPopupMenuWnd* Tracked();

 private:
  friend class CExtPopupMenuWnd;
  static void Track(CExtPopupMenuWnd* menu);
  static void Forget(CExtPopupMenuWnd* menu);
};

}  // namespace velto::toolkit
