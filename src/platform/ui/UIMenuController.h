// UIMenuController: the edit menu that points at a part of a view (copy,
// delete …). It shows its titled items as one dark strip of buttons in the
// key window, above the target rect (below it when there is no room),
// over a clear cover that takes the next tap elsewhere and closes the
// menu. A tap on an item closes the menu, then runs the item's action.
// The UI driver finds the items by their titles.
//
// UIMenuItem: a title and the action a tap runs (on the phone a selector
// sent up the responder chain; here the owner binds it to itself weakly).
//
// Ownership: one shared instance (a platform::SharedObject of the
// application stage); while visible its cover is held by the key window.
// Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/graphics/Geometry.h"

class UIView;
class UIWindow;

struct UIMenuItem {
  std::string title;
  std::function<void()> action;
};

class UIMenuController : public NSObject {
 public:
  static constexpr CGFloat kItemHeight = 36;
  static constexpr CGFloat kArrowGap = 6;
  static std::shared_ptr<UIMenuController> sharedMenuController();

  UIMenuController();
  ~UIMenuController() override;

  const std::vector<UIMenuItem>& menuItems() const { return items_; }
  void setMenuItems(std::vector<UIMenuItem> items);
  // `rect` in `view`'s coordinates.
  void setTargetRect(const CGRect& rect, const std::shared_ptr<UIView>& view);
  CGRect targetRectInWindow() const { return targetInWindow_; }
  // Showing needs items and a target view in a window; else nothing shows.
  void setMenuVisible(bool visible, bool animated = false);
  // The strip of buttons while visible (none otherwise).
  std::shared_ptr<UIView> menuViewForTesting() const;

 private:
  void show();
  void hide();
  void itemTapped(std::size_t index);

  std::vector<UIMenuItem> items_;
  std::weak_ptr<UIView> targetView_;
  CGRect targetRect_{};
  CGRect targetInWindow_{};
  std::shared_ptr<UIView> cover_;
  std::shared_ptr<UIView> strip_;
};
