/*
 * Puts the application together and returns its delegate. Once the subsystems have entered their
 * screens, the delegate's hooks are filled with small functions that lead to the user and update
 * managers. Those functions ask for a manager when they run, not when they are installed here.
 */
#include "shell/AppStartup.h"

#include "account/AccountScreens.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "app/frame/TLFrame.h"
#include "app/home/HomeScreens.h"
#include "app/home/UpdateManager.h"
#include "base/TLAppDelegate.h"
#include "bathcard/BathCardScreens.h"
#include "campus/CampusScreens.h"
#include "chat/screen/ChatScreens.h"
#include "chat/service/ServiceScreens.h"
#include "forum/ForumScreens.h"
#include "map/MapScreens.h"
#include "ordering/canteen/CanteenScreens.h"
#include "ordering/cart/CartScreens.h"
#include "ordering/orders/OrderScreens.h"
#include "ordering/shop/ShopScreens.h"
#include "payments/PaymentScreens.h"
#include "personal/PersonalScreens.h"
#include "repairs/RepairsScreens.h"
#include "schedule/ScheduleScreens.h"
#include "security/SecurityScreens.h"

namespace talvenor {

std::shared_ptr<TLAppDelegate> installApplication() {
  auto delegate = installFrame();
  registerAccountScreens();
  registerHomeScreens();
  registerPaymentScreens();
  registerSecurityScreens();
  registerScheduleScreens();
  registerForumScreens();
  registerCampusScreens();
  registerMapScreens();
  registerBathCardScreens();
  registerRepairsScreens();
  registerShopScreens();
  registerCanteenScreens();
  registerCartScreens();
  registerOrderScreens();
  registerPersonalScreens();
  registerChatScreens();
  registerServiceScreens();

  // The hooks are shared, so writing through this reference changes what the delegate will use.
  // The new launchDidFinished captures a copy of the hook set so far and calls it afterwards. A
  // second call of installApplication would wrap the wrapper again.
  auto& hooks = TLAppDelegate::hooks();
  // The launch record runs once the window is key: the user manager is first
  // asked there, so its no-network banner finds a window.
  hooks.launchDidFinished = [record =
                                 hooks.launchDidFinished](std::function<void(bool)> completion) {
    UserManager::sharedUserManager();
    // Calling an empty std::function throws, hence the test. The completion is handed on to the
    // earlier hook and is not called here.
    if (record) record(std::move(completion));
  };
  hooks.isNeedAutoLogin = [] { return UserManager::sharedUserManager()->isNeedAutoLogin(); };
  hooks.currentLoginUser = []() -> std::optional<TLLoginUser> {
    const auto user = UserManager::sharedUserManager()->currentLoginUser();
    // No user gives nullopt, which differs from a user with gaps: one with a phone number but no
    // name gives a TLLoginUser whose name is "".
    if (!user) return std::nullopt;
    return TLLoginUser{user->userName().value_or(""), user->phoneNumber().value_or("")};
  };
  hooks.autoLogin = [] { UserManager::sharedUserManager()->autoLogin(); };
  hooks.checkVersion = [] { UpdateManager::sharedUpdateManager()->checkVersion(); };
  return delegate;
}

}  // namespace talvenor
