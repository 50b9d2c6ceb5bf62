// TLTabBarController: the four tabs of the app. The platform's tab bar is
// never shown; setupTabBar() lays the app's own TLTabBar over the bottom
// 51 points of this controller's view, and taps on it select tabs. The
// root controller sets the tabs, sizes the view, calls setupTabBar() and
// answers the delegate; screens hide and show the bar through it.
// The root makes this view taller than the screen (its bottom 31 points
// are never seen); the tabs' screens get only the part the screen shows,
// so nothing laid out on a screen's view ends below the screen.
//
// Ownership: shared; it owns its tabs and its bar; tabVCDelegate is held
// weakly. Thread: main.
#pragma once

#include <memory>

#include "base/TLTabBar.h"
#include "platform/ui/UITabBarController.h"

class TLTabBarController;

class TLTabBarControllerDelegate {
 public:
  virtual ~TLTabBarControllerDelegate() = default;
  // `changed`: the tab differs from the one selected before.
  virtual void didSelecteDifferentVC(TLTabBarController& controller, bool changed) = 0;
  // Optional: told before the selection.
  virtual void willSelecteDifferentVC(TLTabBarController& /*controller*/, bool /*changed*/) {}
};

class TLTabBarController : public UITabBarController, public TLTabBarDelegate {
 public:
  static constexpr double kTabBarHeight = 51;
  static constexpr const char* kTitles[4] = {"首页", "发现", "客服", "我的"};
  static constexpr const char* kIcons[4] = {"actionbar_home_nor.png", "actionbar_discover_nor.png",
                                            "actionbar_service_nor.png", "actionbar_mine_nor.png"};
  static constexpr const char* kSelectedIcons[4] = {
      "actionbar_home_pre.png", "actionbar_discover_pre.png", "actionbar_service_pre.png",
      "actionbar_mine_pre.png"};
  static constexpr const char* kBarBackgroundImage = "tab_bg.png";
  static constexpr const char* kSelectionImage = "tab_selected_bg.png";

  ~TLTabBarController() override;

  // Builds the bar once, on index 0; later calls do nothing.
  void setupTabBar();
  // Moves the bar below the screen's bottom, and back; never animated.
  void hideTLTabBar();
  void showTLTabBar();
  // Selects as a tap on the bar would, the bar's look included.
  void didSelectedIndex(int index);
  // The bar's report: the platform selection between the delegate's calls.
  void didTapItemIndex(int index) override;
  // 0 when the status bar is 20 points high, else 20.
  double statusBarGap() const;

  // Rotation questions go to the selected tab; with none, no rotation and
  // no orientation.
  bool shouldAutorotate() const override;
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override;
  bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) const override;

  const std::shared_ptr<TLTabBar>& tlTabBar() const { return tlTabBar_; }
  std::shared_ptr<TLTabBarControllerDelegate> tabVCDelegate() const {
    return tabVCDelegate_.lock();
  }
  void setTabVCDelegate(const std::weak_ptr<TLTabBarControllerDelegate>& delegate) {
    tabVCDelegate_ = delegate;
  }

 protected:
  // The part of this view above the screen's bottom.
  CGRect contentFrame() override;

 private:
  std::shared_ptr<TLTabBar> tlTabBar_;
  std::weak_ptr<TLTabBarControllerDelegate> tabVCDelegate_;
};
