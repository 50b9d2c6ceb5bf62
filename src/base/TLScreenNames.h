// TLScreenNames: the class name of every screen that is made or recognised
// through TLScreenFactory, written once. The push routing, the tab set-up,
// the back routing, the home grid, the start-up, the stand-ins and the tests
// name screens only through these constants, so a misspelt name does not
// compile; TLScreenFactory refuses to register a name that is not listed in
// kAllScreenNames. A new screen adds its constant here and to the list.
//
// Constants only. Thread: any.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace talvenor::screen {

// The frame and its four tab roots.
inline constexpr const char* kTLRootViewController = "TLRootViewController";
inline constexpr const char* kHomePageViewController = "HomePageViewController";
inline constexpr const char* kFoundViewController = "FoundViewController";
inline constexpr const char* kServinceViewController = "ServinceViewController";
inline constexpr const char* kMineViewController = "MineViewController";
// Accounts.
inline constexpr const char* kLoginViewController = "LoginViewController";
inline constexpr const char* kRegisterViewController = "RegisterViewController";
inline constexpr const char* kGetPasswordViewController = "GetPasswordViewController";
inline constexpr const char* kSecurityViewController = "SecurityViewController";
inline constexpr const char* kChangePasswordViewController = "ChangePasswordViewController";
inline constexpr const char* kChangeMobileViewController = "ChangeMobileViewController";
inline constexpr const char* kFeedBackViewController = "FeedBackViewController";
// Payments and wallet.
inline constexpr const char* kMineTicketViewController = "MineTicketViewController";
inline constexpr const char* kWalletViewController = "WalletViewController";
inline constexpr const char* kWalletRecharge_ViewController = "WalletRecharge_ViewController";
inline constexpr const char* kWalletBillViewController = "WalletBillViewController";
inline constexpr const char* kSelectTicketViewController = "SelectTicketViewController";
inline constexpr const char* kWalletRechargeExplainViewController =
    "WalletRechargeExplainViewController";
inline constexpr const char* kWalletRechargeResultViewController =
    "WalletRechargeResultViewController";
inline constexpr const char* kRechargeResultViewController = "RechargeResultViewController";
inline constexpr const char* kChangePaymentPassWordViewController =
    "ChangePaymentPassWordViewController";
inline constexpr const char* kPayHelpViewController = "PayHelpViewController";
inline constexpr const char* kPayResultViewController = "PayResultViewController";
// Campus card and bath card.
inline constexpr const char* kOneCardViewController = "OneCardViewController";
inline constexpr const char* kBillViewController = "BillViewController";
inline constexpr const char* kCardLossListViewController = "CardLossListViewController";
inline constexpr const char* kBathRechargeResultViewController = "BathRechargeResultViewController";
inline constexpr const char* kBathQueryViewController = "BathQueryViewController";
inline constexpr const char* kRechargeViewController = "RechargeViewController";
// Canteen and shop ordering.
inline constexpr const char* kFruitListViewController = "FruitListViewController";
inline constexpr const char* kDishesListViewController = "DishesListViewController";
inline constexpr const char* kMyOrderViewController = "MyOrderViewController";
inline constexpr const char* kShoppingCartViewController = "ShoppingCartViewController";
// Course schedule, repairs, posts, campus information.
inline constexpr const char* kScheduleViewController = "ScheduleViewController";
inline constexpr const char* kFaultPairViewController = "FaultPairViewController";
inline constexpr const char* kEmploymentViewController = "EmploymentViewController";
inline constexpr const char* kEmploymentOtherViewController = "EmploymentOtherViewController";
inline constexpr const char* kMypostsViewController = "MypostsViewController";
inline constexpr const char* kBusViewController = "BusViewController";
inline constexpr const char* kMapViewController = "MapViewController";
inline constexpr const char* kRoomViewController = "RoomViewController";
inline constexpr const char* kDeliveryViewController = "DeliveryViewController";
// Chat and customer service.
inline constexpr const char* kChatViewController = "ChatViewController";
// Notices, web pages and the user agreement.
inline constexpr const char* kNoticeViewController = "NoticeViewController";
inline constexpr const char* kTLWebViewController = "TLWebViewController";
inline constexpr const char* kProtocolViewController = "ProtocolViewController";

inline constexpr std::array kAllScreenNames = {
    kTLRootViewController,
    kHomePageViewController,
    kFoundViewController,
    kServinceViewController,
    kMineViewController,
    kLoginViewController,
    kRegisterViewController,
    kGetPasswordViewController,
    kSecurityViewController,
    kChangePasswordViewController,
    kChangeMobileViewController,
    kFeedBackViewController,
    kMineTicketViewController,
    kWalletViewController,
    kWalletRecharge_ViewController,
    kWalletBillViewController,
    kSelectTicketViewController,
    kWalletRechargeExplainViewController,
    kWalletRechargeResultViewController,
    kRechargeResultViewController,
    kChangePaymentPassWordViewController,
    kPayHelpViewController,
    kPayResultViewController,
    kOneCardViewController,
    kBillViewController,
    kCardLossListViewController,
    kBathRechargeResultViewController,
    kBathQueryViewController,
    kRechargeViewController,
    kFruitListViewController,
    kDishesListViewController,
    kMyOrderViewController,
    kShoppingCartViewController,
    kScheduleViewController,
    kFaultPairViewController,
    kEmploymentViewController,
    kEmploymentOtherViewController,
    kMypostsViewController,
    kBusViewController,
    kMapViewController,
    kRoomViewController,
    kDeliveryViewController,
    kChatViewController,
    kNoticeViewController,
    kTLWebViewController,
    kProtocolViewController,
};

constexpr bool isKnownScreenName(std::string_view name) {
  return std::any_of(kAllScreenNames.begin(), kAllScreenNames.end(),
                     [name](const char* known) { return name == known; });
}

}  // namespace talvenor::screen
