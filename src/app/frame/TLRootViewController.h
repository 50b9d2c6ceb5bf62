// TLRootViewController: the bottom screen of the window's navigation stack.
// It builds the four tabs (a TLTabBarController whose view is a plain
// subview, not a child controller), answers the tab bar's show, hide and
// select notifications, routes the pending push payload ("pushMessageKey")
// to the screen its "key" names — pushed on the window's stack, above the
// tabs — and shows the coupon overlay when a coupon arrives.
//
// Screens are made only through the screen table by class name, so this
// needs no header of the subsystems that own them.
//
// Ownership: shared; the application delegate holds it as rootVC and the
// window's stack holds it; it owns the tab bar controller and the overlay.
// Its observers and callbacks hold it weakly. Thread: main.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/TLScreenNames.h"
#include "base/TLTabBarController.h"
#include "base/TLTabBarControllerManager.h"
#include "platform/ui/UIViewController.h"

class CouponView;
class NSNotification;
class UINavigationController;

inline constexpr const char* kTLCouponMoneyNotification = "TL_MSG_COUPON_MONEY_NOTIFICATION";

class TLRootViewController : public UIViewController, public TLTabBarControllerDelegate {
 public:
  // The tab roots, in tab order.
  static constexpr const char* kTabRootScreens[4] = {
      talvenor::screen::kHomePageViewController, talvenor::screen::kFoundViewController,
      talvenor::screen::kServinceViewController, talvenor::screen::kMineViewController};

  // One row of the push routing: the payload's "key", and the screen it
  // opens with what is set on it before the push ("ticket" opens the
  // coupon overlay instead and has no screen).
  struct Route {
    const char* key;
    const char* screen;
    std::function<void(UIViewController& screen)> prepare;
  };
  static const std::vector<Route>& routes();

  ~TLRootViewController() override;

  void viewDidLoad() override;

  // Routes the pending payload, if any, and removes it from the store.
  void gotoNotiViewContr();

  void showTabBar();
  void hideTabBar();
  void selectTab(int index);
  // The "ticket" route: the overlay with the amount of the payload's
  // "valMap" (a JSON text holding "money" in fen).
  void showCoupon(const nlohmann::json& payload);
  // The overlay, made on first use; its callbacks are set again at each use.
  std::shared_ptr<CouponView> couponVi();

  // Pushes a new screen of that class on the window's stack, animated;
  // false when no such screen is registered.
  bool pushScreen(const std::string& className,
                  const std::function<void(UIViewController&)>& prepare = nullptr);
  void showOneCard();
  void showDelivery();

  int selectedTabIndex() const;
  std::shared_ptr<UINavigationController> getCurrentNavController() const;
  const std::shared_ptr<TLTabBarController>& tabBarVC() const { return tabBarVC_; }

  void didSelecteDifferentVC(TLTabBarController& controller, bool changed) override;
  void willSelecteDifferentVC(TLTabBarController& controller, bool changed) override;

  // The root turns, but only to portrait.
  bool shouldAutorotate() const override { return true; }
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
    return UIInterfaceOrientationMaskPortrait;
  }
  bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) const override {
    return orientation == UIInterfaceOrientation::Portrait;
  }

  // The parsed JSON object of a text, or none: not a text, not JSON (which
  // is logged) or not an object.
  static std::optional<nlohmann::json> dictionaryWithJsonString(const nlohmann::json& text);
  // The largest coupon amount shown, in fen (10000元). Coupons are discounts
  // on campus purchases: an amount past this is a damaged message, not a gift.
  static constexpr std::int64_t kMaxCouponFen = 1'000'000;
  // A coupon amount in fen as yuan with one decimal, a half rounded up
  // ("12.5元" for 1250). None, with the reason in the log, for anything but
  // a number or numeric text of more than 0 and at most kMaxCouponFen fen,
  // or for an amount that would show as "0.0元": no overlay congratulates
  // for nothing.
  static std::optional<std::string> couponMoneyText(const nlohmann::json& money);

 private:
  void initNotify();
  void setupSubViews();
  void onlinePaySuccessNotifiInRoot(const NSNotification& notification);
  void selectTabNotfi(const NSNotification& notification);
  void showCouponOverlay(const std::optional<std::string>& moneyText);

  std::shared_ptr<TLTabBarController> tabBarVC_;
  std::shared_ptr<CouponView> couponVi_;
};
