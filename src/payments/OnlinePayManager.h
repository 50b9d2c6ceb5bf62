// OnlinePayManager: the one object through which every payment is made. A
// payment page hands it the order the server created (a RechargeResultModel
// with its amount and trade type set), a payment type and its own class
// name; the manager pays from the wallet ("submitItemOrder" with the payment
// password), through the outside payment service (a signed order string
// handed to its payment client) or through the bank-card plugin, and
// reports by notifications of the default centre. After an online success
// it asks which coupons the order earned ("getTicketSuccess") and announces
// them to the root controller.
//
// Every notification carries, as user info, {"orderId", "SUPERCONTROLLER"}
// of the payment it reports: the wallet ones name no screen in their
// object, so a page acts only on its own order id. Each payment keeps its
// own order and caller until its result comes: a late result never reports
// under a later payment's name. The plain payment password is taken out of
// the order and only its hash leaves, once.
//
// The bank-card road has two more ways in that no page uses: a trade number
// asked of the server for a fixed amount ("gettn",
// getBankCardPayInfoWithPayId()) and one downloaded from an address
// (startNetWithURL()); each opens the plugin with what it brought.
//
// Ownership: one shared object (platform::SharedObject), kept for the
// process; each payment under way is held by it (wallet) or by the payment
// client's callback (online) until its result arrives. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"
#include "platform/foundation/NSObject.h"

class OnlinePayDAO;
class RechargeResultModel;
namespace platform {
class HTTPRequest;
}

inline constexpr const char* kTLWalletPaySuccessNotification =
    "TL_MSG_WALLET_PAY_SUCCESS_NOTIFICATION";
inline constexpr const char* kTLWalletPayFailedNotification =
    "TL_MSG_WALLET_PAY_FAILED_NOTIFICATION";
inline constexpr const char* kTLOnlinePaySuccessNotification =
    "TL_MSG_ONLINE_PAY_SUCCESS_NOTIFICATION";
inline constexpr const char* kTLOnlinePayCancelNotification =
    "TL_MSG_ONLINE_PAY_CANCEL_NOTIFICATION";
inline constexpr const char* kTLOnlinePayFailedNotification =
    "TL_MSG_ONLINE_PAY_FAILED_NOTIFICATION";
// Also declared by the root controller, which observes it.
inline constexpr const char* kTLPaymentCouponMoneyNotification = "TL_MSG_COUPON_MONEY_NOTIFICATION";

class OnlinePayManager : public NSObject, public DAODelegate {
 public:
  // How a page pays. The numbers are the ones the pages have always used;
  // none of them leaves the app (every payment sends its own fixed type).
  enum class PayType : int { BankCard = 0, OutsideService = 1, Wallet = 2 };

  // Key of the online notifications' object and of every user info.
  static constexpr const char* kSuperControllerKey = "SUPERCONTROLLER";
  static constexpr const char* kOrderIdKey = "orderId";

  // The URL scheme the payment client returns through.
  static constexpr const char* kAppScheme = "Talvenor";
  static constexpr const char* kProductName = "Talvenor钱包充值";
  // The setting of the payment service's mobile show address (show_url).
  static constexpr const char* kShowURLSetting = "paymentShowURL";

  static constexpr const char* kMissingSettingsTitle = "提示";
  static constexpr const char* kMissingSettingsMessage = "缺少partner或者seller或者私钥。";
  static constexpr const char* kMissingSettingsButton = "确定";
  // The wallet failure's "errorMsg" when the reply never came.
  static constexpr const char* kNetworkErrorMessage = "网络不通，请稍后再试";
  // The trade-number request's amount, in fen.
  static constexpr std::int64_t kBankCardTnAmount = 10;
  static constexpr const char* kTnFailedTitle = "提示";
  static constexpr const char* kTnUnknownError = "未知错误";
  static constexpr const char* kTnFailedButton = "确定";

  static std::shared_ptr<OnlinePayManager> sharedOnlinePayManager();

  OnlinePayManager();
  ~OnlinePayManager() override;

  // Pays `model` by `type` for the screen class `controller`. A value
  // outside the three, or a model without a non-empty tradeNo, does nothing
  // at all: the pages test it first and say so themselves.
  void payWithTradeNo(const std::shared_ptr<RechargeResultModel>& model, PayType type,
                      const std::string& controller);

  // Asks the server for a bank-card trade number of the fixed amount for
  // the logged-in student and, when one comes, pays it with the plugin
  // (`payId` is not used). A refusal shows its "message" under "提示".
  void getBankCardPayInfoWithPayId(const std::string& payId);
  // Downloads a trade number (plain GET) and pays it with the plugin; a
  // status other than 200, an empty body or a failure does nothing.
  void startNetWithURL(const std::string& url);

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<OnlinePayDAO>& onlinePayDAO() const { return onlinePayDAO_; }

 private:
  class Payment;

  void submitItemOrderdao(const std::shared_ptr<Payment>& payment);
  void openPayServiceWithModel(const std::shared_ptr<Payment>& payment);
  void openBankCardPluginWithTn(const std::shared_ptr<Payment>& payment);
  void finished(const Payment& payment);
  // A bank-card payment of a trade number that no page's order brought.
  void payTradeNumberWithPlugin(const std::string& tradeNumber);

  // What a wallet payment of a trade type without a tag of its own sends:
  // the previous wallet payment's tag, none (sent as "(null)") before the first.
  std::optional<std::string> locationTag_;
  // The payments waiting for a reply of the server (a wallet payment, a
  // coupon query).
  std::vector<std::shared_ptr<Payment>> underway_;
  std::shared_ptr<OnlinePayDAO> onlinePayDAO_;
  std::shared_ptr<platform::HTTPRequest> download_;
  std::string responseData_;
};
