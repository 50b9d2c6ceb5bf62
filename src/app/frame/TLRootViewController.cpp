/*
 * Hosts the tab bar, with one navigation stack for each tab, and reacts to notifications that
 * show, hide or select tabs, open screens or show a coupon. A stored push payload is matched
 * against the route table and ends in pushScreen or showCoupon. Coupons from a push and from a
 * payment reply share couponMoneyText and showCouponOverlay. New screens go onto the navigation
 * controller that holds this root, not onto the selected tab's stack.
 */
#include "app/frame/TLRootViewController.h"

#include <nlohmann/json.hpp>

#include "base/TLAppDelegate.h"
#include "base/TLMoneyText.h"
#include "base/TLNavigationController.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLTabBarControllerManager.h"
#include "base/screens/CouponView.h"
#include "base/screens/TLPostListScreen.h"
#include "platform/foundation/Decimal.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIView.h"

namespace {

constexpr const char* kTicketKey = "ticket";
constexpr const char* kCouponListScreen = talvenor::screen::kMineTicketViewController;

// Makes the step that fills in a post list before it is pushed. A screen of another type is left
// as it is. The closure keeps only the pointer `title`, and the route table lives as long as the
// program, so pass string literals.
std::function<void(UIViewController&)> postList(const char* title, int postType) {
  return [title, postType](UIViewController& screen) {
    if (auto* list = dynamic_cast<TLPostListScreen*>(&screen)) {
      list->setCusTitle(title);
      list->setShowRightBtn(true);
      list->setPostType(postType);
    }
  };
}

}  // namespace

const std::vector<TLRootViewController::Route>& TLRootViewController::routes() {
  // Each row holds the payload key, the screen name and an optional preparation. A null screen
  // name, as in the last row, sends the payload to showCoupon instead.
  static const std::vector<Route> table = {
      {"note", talvenor::screen::kNoticeViewController, nullptr},
      {"getRechargeList", talvenor::screen::kBillViewController, nullptr},
      {"getCardLossList", talvenor::screen::kCardLossListViewController, nullptr},
      {"getRepairList", talvenor::screen::kFaultPairViewController, nullptr},
      {"getPostsList1", talvenor::screen::kEmploymentViewController, postList("侃吧", 1)},
      {"getSchoolMapList", talvenor::screen::kMapViewController, nullptr},
      {"getPostsList2", talvenor::screen::kEmploymentOtherViewController, postList("就业兼职", 2)},
      {"getBusList", talvenor::screen::kBusViewController, nullptr},
      {"getSchoolInfo", talvenor::screen::kRoomViewController, nullptr},
      {"getClassScheduleList", talvenor::screen::kScheduleViewController, nullptr},
      {"getOrderTypeList", talvenor::screen::kFruitListViewController, nullptr},
      {"getDishes", talvenor::screen::kDishesListViewController, nullptr},
      {"getOrderFormList", talvenor::screen::kMyOrderViewController, nullptr},
      {"myWallet", talvenor::screen::kWalletViewController, nullptr},
      {"recharge", talvenor::screen::kWalletRecharge_ViewController, nullptr},
      {"getWalletHis", talvenor::screen::kWalletBillViewController, nullptr},
      {kTicketKey, nullptr, nullptr},
  };
  return table;
}

TLRootViewController::~TLRootViewController() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void TLRootViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  // The observers are registered before the tab bar exists, so the handlers that use tabBarVC_
  // have to test it for null.
  initNotify();
  setupSubViews();
}

void TLRootViewController::initNotify() {
  auto& center = NSNotificationCenter::defaultCenter();
  const auto weak = weakSelf<TLRootViewController>();
  auto observe = [&](const char* name, auto handler) {
    // Both the observer and the bound handler are weak, so registering does not keep this
    // controller alive.
    center.addObserver(weak, name, platform::weakBind(weak, handler));
  };
  observe(kTLShowTabBarNotification, &TLRootViewController::showTabBar);
  observe(kTLHideTabBarNotification, &TLRootViewController::hideTabBar);
  observe(kTLSelectTabNotification, &TLRootViewController::selectTabNotfi);
  observe(kTLCouponMoneyNotification, &TLRootViewController::onlinePaySuccessNotifiInRoot);
  // This and the next notification share a handler that reads the payload from the defaults.
  // Whichever comes first uses it up, and the other finds nothing.
  observe(UIApplicationDidBecomeActiveNotification, &TLRootViewController::gotoNotiViewContr);
  observe(kTLPushMessageValueNotification, &TLRootViewController::gotoNotiViewContr);
}

void TLRootViewController::setupSubViews() {
  std::vector<std::shared_ptr<UIViewController>> tabs;
  for (const char* name : kTabRootScreens) {
    auto root = talvenor::makeScreen(name);
    // An empty controller stands in for a screen that cannot be made, so later tabs keep the index
    // they have in kTabRootScreens.
    if (!root) root = std::make_shared<UIViewController>();
    auto navigation =
        UINavigationController::initWithRootViewController<TLNavigationController>(root);
    navigation->setNavigationBarHidden(true, false);
    tabs.push_back(navigation);
  }
  tabBarVC_ = std::make_shared<TLTabBarController>();
  tabBarVC_->setTabVCDelegate(weakSelf<TLRootViewController>());
  const CGRect screen = UIScreen::mainScreen()->bounds();
  // On a screen 568 points high the view is 548 points plus kTabBarHeight.
  tabBarVC_->view()->setFrame(
      {{0, 0}, {screen.size.width, screen.size.height - 20 + TLTabBarController::kTabBarHeight}});
  tabBarVC_->setViewControllers(tabs);
  tabBarVC_->setupTabBar();
  view()->addSubview(tabBarVC_->view());
}

void TLRootViewController::gotoNotiViewContr() {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  const nlohmann::json payload = defaults.objectForKey(kTLPushMessageKey);
  if (payload.is_null()) return;
  // Removed before anything opens, so a screen that makes the application
  // active again cannot route the same payload twice.
  defaults.removeObjectForKey(kTLPushMessageKey);
  defaults.synchronize();

  // Keys are compared as text only: a number names no screen.
  const nlohmann::json& key = platform::json::objectForKey(payload, "key");
  // The payload has already been removed at this point, so one without a text key, or with a key
  // that no route has, is dropped for good.
  if (!key.is_string()) return;
  const std::string keyText = key.get<std::string>();
  for (const Route& route : routes()) {
    if (keyText != route.key) continue;
    if (route.screen) {
      pushScreen(route.screen, route.prepare);
    } else {
      showCoupon(payload);
    }
    return;
  }
}

// Returns false, with a log line, when the screen cannot be made or this root is in no navigation
// controller. `prepare` runs before the push, so the screen already has its settings when it
// enters the stack.
bool TLRootViewController::pushScreen(const std::string& className,
                                      const std::function<void(UIViewController&)>& prepare) {
  auto screen = talvenor::makeScreen(className);
  auto navigation = navigationController();
  if (!screen || !navigation) {
    platform::log("cannot open " + className);
    return false;
  }
  if (prepare) prepare(*screen);
  navigation->pushViewController(screen, true);
  return true;
}

void TLRootViewController::showOneCard() {
  pushScreen(talvenor::screen::kOneCardViewController);
}

void TLRootViewController::showDelivery() {
  pushScreen(talvenor::screen::kDeliveryViewController);
}

void TLRootViewController::showTabBar() {
  if (tabBarVC_) tabBarVC_->showTLTabBar();
}

void TLRootViewController::hideTabBar() {
  if (tabBarVC_) tabBarVC_->hideTLTabBar();
}

void TLRootViewController::selectTab(int index) {
  if (tabBarVC_) tabBarVC_->didSelectedIndex(index);
}

void TLRootViewController::selectTabNotfi(const NSNotification& notification) {
  const nlohmann::json& index = platform::json::objectForKey(notification.userInfo(), "indexTab");
  // A missing or non-numeric index leaves the selected tab as it is, rather than being read as tab
  // 0.
  if (!index.is_number()) return;
  selectTab(static_cast<int>(platform::json::integerValue(index)));
}

// Here the dictionary arrives as JSON inside a string, so it needs a parse of its own. Text such
// as [1] parses but is still refused, because callers look up keys in the result.
std::optional<nlohmann::json> TLRootViewController::dictionaryWithJsonString(
    const nlohmann::json& text) {
  if (!text.is_string()) return std::nullopt;
  nlohmann::json parsed;
  // parse throws on malformed text; caught here, bad input becomes an empty result instead of an
  // exception leaving the notification handler.
  try {
    parsed = nlohmann::json::parse(text.get<std::string>());
  } catch (const nlohmann::json::exception& error) {
    platform::log(std::string("json解析失败：") + error.what());
    return std::nullopt;
  }
  if (!parsed.is_object()) return std::nullopt;
  return parsed;
}

// Turns an amount in fen into the overlay's text, or gives nothing and logs the reason. For
// example, 150 fen is shown as 1.5元.
std::optional<std::string> TLRootViewController::couponMoneyText(const nlohmann::json& money) {
  using platform::Decimal;
  auto refuse = [&money](const std::string& why) -> std::optional<std::string> {
    std::string shown = platform::json::dump(money);
    if (shown.size() > 40) shown = shown.substr(0, 40) + "…";
    platform::log("coupon not shown: the amount " + shown + " " + why);
    return std::nullopt;
  };
  const std::optional<Decimal> fen = talvenor::fenAmount(money);
  if (!fen) return refuse("cannot be read as fen");
  if (fen->signum() <= 0) return refuse("is not more than 0");
  // The comparison is strict, so an amount of exactly kMaxCouponFen is still shown.
  if (*fen > Decimal::fromUnits(kMaxCouponFen, 0)) {
    return refuse("is over " + std::to_string(kMaxCouponFen) + " fen");
  }
  const auto shown = talvenor::yuanFromFen(*fen, 1);
  // Checked again after the conversion: an amount of very few fen is above 0 and can still come to
  // 0 with one decimal.
  if (!shown || shown->signum() <= 0) return refuse("shows as 0.0元");
  return shown->toString() + "元";
}

// A pushed coupon needs a readable amount: without one no overlay appears.
void TLRootViewController::showCoupon(const nlohmann::json& payload) {
  const auto dictionary = dictionaryWithJsonString(platform::json::objectForKey(payload, "valMap"));
  if (!dictionary) return;
  const auto moneyText = couponMoneyText(platform::json::objectForKey(*dictionary, "money"));
  if (!moneyText) return;
  showCouponOverlay(moneyText);
}

// Only the first ticket counts. If the list is missing or empty, the overlay is still shown and
// its label is left untouched; if the first ticket's amount is refused, nothing is shown.
void TLRootViewController::onlinePaySuccessNotifiInRoot(const NSNotification& notification) {
  const nlohmann::json* reply = NSDictionary::valueOf(notification.object());
  if (!reply) return;
  const nlohmann::json& items = platform::json::objectForKey(*reply, "ticketItems");
  std::optional<std::string> moneyText;
  if (items.is_array() && !items.empty()) {
    moneyText = couponMoneyText(platform::json::objectForKey(items.front(), "money"));
    if (!moneyText) return;
  }
  showCouponOverlay(moneyText);
}

void TLRootViewController::showCouponOverlay(const std::optional<std::string>& moneyText) {
  auto overlay = couponVi();
  // Over whatever the root's own stack shows: a top-up started from a screen
  // pushed over the root (the wallet) ends with that screen on top, and an
  // overlay on the root's view would lie beneath it, never seen.
  auto nav = navigationController();
  const auto host = nav ? nav->view() : view();
  host->addSubview(overlay);
  host->bringSubviewToFront(overlay);
  if (moneyText) {
    if (auto label = overlay->couponMoney()) label->setText(*moneyText);
  }
}

std::shared_ptr<CouponView> TLRootViewController::couponVi() {
  // The overlay is made once and used again. Closing it only takes it out of its superview, while
  // this member keeps it for the next coupon.
  if (!couponVi_) {
    couponVi_ = CouponView::viewFromNIB();
    couponVi_->setFrame(UIScreen::mainScreen()->bounds());
    couponVi_->setCenter(view()->center());
  }
  couponVi_->setRemoveCouponClick([](CouponView& overlay) { overlay.removeFromSuperview(); });
  // The root owns the overlay and the overlay holds this callback, so a strong reference to the
  // root here would form a cycle that keeps both alive.
  couponVi_->setLookCouponClick([weak = weakSelf<TLRootViewController>()](CouponView& overlay) {
    overlay.removeFromSuperview();
    if (auto self = weak.lock()) self->pushScreen(kCouponListScreen);
  });
  return couponVi_;
}

int TLRootViewController::selectedTabIndex() const {
  // -1 means that the tab bar has not been built yet.
  return tabBarVC_ ? tabBarVC_->selectedIndex() : -1;
}

std::shared_ptr<UINavigationController> TLRootViewController::getCurrentNavController() const {
  if (!tabBarVC_) return nullptr;
  // Gives the selected tab's own stack, which is not the one pushScreen uses; null if the selected
  // controller is no navigation controller.
  return std::dynamic_pointer_cast<UINavigationController>(tabBarVC_->selectedViewController());
}

void TLRootViewController::didSelecteDifferentVC(TLTabBarController&, bool) {}

void TLRootViewController::willSelecteDifferentVC(TLTabBarController&, bool) {}
