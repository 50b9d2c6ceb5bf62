// The cart screen's stepper on a small and on a big cart: "+" and "−" taps
// on the first line of a cart of 10 lines and of one of 10,000, each tap
// through the UI driver (the hit, the stepper, the cart's update, the total
// and the row shown again). The goal: a tap on the big cart costs at most
// 1.5x one on the small cart. Time is the main thread's processor time, so
// that on a busy machine the moments it waits for a core do not count; the
// sizes take turns over five repetitions, and each size's median counts.
// Usage: PROGRAM [--taps N]
//
// Thread: main.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../BenchHome.h"
#include "../ui/BenchGoals.h"

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLAppDelegate.h"
#include "base/TLSubViewController.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/ShopItemModels.h"
#include "ordering/cart/ShoppingCartViewController.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"

namespace {

using nlohmann::json;
using platform::RunLoop;
using Cart = LikeCummodityDefaultManager;

constexpr double kGoal = 1.5;
constexpr int kRepetitions = 5;

// A cart of `lines` goods lines, two of each, opened on its screen.
class OpenCart {
 public:
  OpenCart(TLAppDelegate& app, int lines) {
    Cart::defaultManager()->clearAll();
    // The records first, as a shop's page brings them, then the adds.
    std::vector<std::shared_ptr<CommodityModel>> items;
    for (int id = 1; id <= lines; ++id) {
      items.push_back(CommodityModel::modelWithDic({{"id", id},
                                                    {"name", "商品 " + std::to_string(id)},
                                                    {"origPrice", std::to_string(100 + id % 900)},
                                                    {"schprice", std::to_string(90 + id % 800)}}));
    }
    for (const auto& item : items) {
      Cart::defaultManager()->addCommodity(item);
      Cart::defaultManager()->addCommodity(item);
    }
    navigation_ =
        UINavigationController::initWithRootViewController(std::make_shared<TLSubViewController>());
    app.window()->setRootViewController(navigation_);
    RunLoop::main().advance(0.5);
    screen_ = std::make_shared<ShoppingCartViewController>();
    navigation_->pushViewController(screen_, false);
    RunLoop::main().advance(0.5);
    screen_->cartListView()->layoutIfNeeded();
  }
  ~OpenCart() {
    navigation_->popViewControllerAnimated(false);
    RunLoop::main().advance(1);
    Cart::defaultManager()->clearAll();
  }

  // The mean processor time of one tap, in microseconds: "+" and "−" in turn.
  double tapMicroseconds(platform::UIDriver& driver, int taps) {
    double spent = 0;
    for (int i = 0; i < taps; ++i) {
      const double start = bench::threadSeconds();
      const auto result = driver.tapId(i % 2 == 0 ? "cart.plus.0" : "cart.minus.0");
      spent += bench::threadSeconds() - start;
      if (!result) {
        std::fprintf(stderr, "tap failed: %s\n", result.failure.c_str());
        std::exit(1);
      }
    }
    return spent / taps * 1e6;
  }

 private:
  std::shared_ptr<UINavigationController> navigation_;
  std::shared_ptr<ShoppingCartViewController> screen_;
};

}  // namespace

int main(int argc, char** argv) {
  const auto given = bench::countOption(argc, argv, "--taps", 400, 2);
  if (!given) return 2;
  const int taps = *given;
  const auto home = bench::privateHome("cart-tap-bench");
  RunLoop::main().useManualClockForTesting();
  const auto app = std::make_shared<TLAppDelegate>();
  UIApplication::sharedApplication()->setDelegate(app);
  UIApplication::sharedApplication()->launchWithOptions(json::object());
  auto user = UserModel::model();
  user->setUserName("13800138000");
  user->setMemberFlag(1);
  UserManager::sharedUserManager()->setCurrentLoginUser(user);
  platform::UIDriver driver;

  const std::vector<int> sizes = {10, 10'000};
  std::map<int, std::vector<double>> perTap;
  for (int repetition = 0; repetition < kRepetitions; ++repetition) {
    // The sizes take turns, the first alternating, so a burst of load on a
    // shared machine lands on one repetition of one size.
    std::vector<int> order = sizes;
    if (repetition % 2 == 1) std::reverse(order.begin(), order.end());
    for (const int size : order) {
      OpenCart cart(*app, size);
      // One round unmeasured: the first taps lay out and fill the caches.
      cart.tapMicroseconds(driver, 20);
      perTap[size].push_back(cart.tapMicroseconds(driver, taps));
    }
  }
  std::map<int, double> medians;
  for (auto& [size, times] : perTap) {
    std::sort(times.begin(), times.end());
    medians[size] = times[times.size() / 2];
    std::printf("cart of %5d lines: a tap costs min %.1f us, median %.1f us, max %.1f us\n", size,
                times.front(), medians[size], times.back());
  }
  const double ratio = medians[10'000] / medians[10];
  std::printf(
      "a tap on 10,000 lines over one on 10, medians: %.1f us / %.1f us = %.2f (goal <= %.1f: "
      "%s)\n",
      medians[10'000], medians[10], ratio, kGoal, ratio <= kGoal ? "met" : "not met");
  platform::endSharedObjects();
  std::filesystem::remove_all(home);
  return 0;
}
