/*
 * Runs each payment as a Payment object and turns its result into notifications. payWithTradeNo()
 * picks the road: a wallet payment goes to the server and waits in underway_, while the other two
 * go to a client whose callback holds the payment and ends in onlineResult(). A paid online result
 * is announced first and then starts a coupon query, which waits in underway_ too. finish() takes
 * the payment out again once the server's answer is handled. The trade-number request and the
 * download join at the bank-card plugin.
 */
#include "payments/OnlinePayManager.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLTabBarControllerManager.h"
#include "net/TLModel.h"
#include "payments/GetTicketSuccessDAO.h"
#include "payments/OnlinePayDAO.h"
#include "payments/Order.h"
#include "payments/RSADataSigner.h"
#include "payments/RechargeResultModel.h"
#include "payments/SubmitItemOrderDAO.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/net/HTTPRequest.h"
#include "platform/services/BankCardPaymentPlugin.h"
#include "platform/services/OutsidePaymentClient.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UINavigationController.h"

namespace {

// The payment client's result statuses the manager tells apart.
constexpr long long kStatusPaid = 9000;
constexpr long long kStatusCancelled = 6001;

// The wallet payment's location tag by trade type; none for another type.
std::optional<std::string> locationTagFor(const std::optional<std::string>& tradeType) {
  // An empty optional equals none of these strings, so an order without a trade type gets no tag
  // either.
  if (tradeType == "1") return "market_paySubmit$value$";
  if (tradeType == "2") return "bath_submitOrder$value$";
  if (tradeType == "3") return "canteen_submit$value$";
  return std::nullopt;
}

// The notification address of the order: the notification server's base,
// "ugw-web/" and the callback's name.
std::string notifyURL(std::string base) {
  // back() needs a non-empty string; openPayServiceWithModel() refuses an empty base before it
  // calls this. "base" and "base/" both give "base/ugw-web/onlinePayBack".
  if (base.back() != '/') base += '/';
  return base + "ugw-web/onlinePayBack";
}

// Only the status and memo: the result's own text repeats the signed order.
void logClientResult(const nlohmann::json& result) {
  nlohmann::json shown = nlohmann::json::object();
  for (const char* key : {"resultStatus", "memo"}) {
    if (const auto* value = platform::json::find(result, key)) shown[key] = *value;
  }
  platform::log("reslut = " + platform::json::description(shown));
}

}  // namespace

// One payment from its start to its last notification: its order, its
// caller and the requests it sends, so a result reports under its own names.
class OnlinePayManager::Payment : public NSObject, public DAODelegate {
 public:
  // The model must not be null, since the order id is read from it here. The id is copied, so a
  // later change to the shared model does not alter what the notifications carry.
  Payment(const std::weak_ptr<OnlinePayManager>& manager,
          std::shared_ptr<RechargeResultModel> model, std::string controller)
      : manager_(manager),
        model_(std::move(model)),
        controller_(std::move(controller)),
        orderId_(model_->orderId().value_or("")) {}

  const std::shared_ptr<RechargeResultModel>& model() const { return model_; }
  const std::string& controller() const { return controller_; }

  // {"orderId", "SUPERCONTROLLER"}: which payment a notification reports.
  nlohmann::json userInfo() const {
    return {{kOrderIdKey, orderId_}, {kSuperControllerKey, controller_}};
  }
  void post(const char* name, const nlohmann::json& object) const {
    NSNotificationCenter::defaultCenter().postNotificationName(
        name, std::make_shared<NSDictionary>(object), userInfo());
  }
  // An online outcome, with the caller's name as the object.
  void postOnline(const char* name) const { post(name, {{kSuperControllerKey, controller_}}); }

  // Each field has to be set before submitItemOrderDao(), and the password may be cleared only
  // after it, when the request has been built.
  void sendWalletPayment(const std::optional<std::string>& locationTag) {
    submitDao_ = std::make_shared<SubmitItemOrderDAO>();
    submitDao_->setDelegate(weakSelf<Payment>());
    submitDao_->setOrderId(model_->orderId());
    submitDao_->setMoney(model_->money());
    submitDao_->setPayType("1");
    submitDao_->setTradeType(model_->tradeType());
    submitDao_->setPaySubmit(locationTag);
    submitDao_->setPayPassword(model_->takePayPassword().value_or(""));
    submitDao_->submitItemOrderDao();
    // The hash has gone into the body; nothing of the password stays.
    submitDao_->setPayPassword("");
  }

  // Maps a status to one notification: 9000 is paid, 6001 cancelled, and any other number,
  // including the 0 used for a missing status, failed.
  void onlineResult(long long status) {
    if (status == kStatusPaid) {
      postOnline(kTLOnlinePaySuccessNotification);
      // The success is already out, so a slow or failed coupon query does not hold up the page.
      // finish() is left to that query's reply.
      return getTicketSuccessDao();
    }
    postOnline(status == kStatusCancelled ? kTLOnlinePayCancelNotification
                                          : kTLOnlinePayFailedNotification);
    finish();
  }

  // Translates the plugin's words into the payment client's numbers, so that both online roads
  // share onlineResult(). A word that is neither success nor cancel becomes 0, a failure.
  void bankCardPluginResult(const std::string& result) {
    if (result == BankCardPaymentPlugin::kResultSuccess) return onlineResult(kStatusPaid);
    onlineResult(result == BankCardPaymentPlugin::kResultCancel ? kStatusCancelled : 0);
  }

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& reply) override {
    // The sender's address tells the two requests apart; a request not yet made is null and never
    // matches.
    if (&dao == submitDao_.get()) {
      // "code" "0" arrives here; a non-empty "errorMsg" still refuses it.
      const auto errorMsg = TLModel::textForKey(reply, "errorMsg");
      post(errorMsg && !errorMsg->empty() ? kTLWalletPayFailedNotification
                                          : kTLWalletPaySuccessNotification,
           reply);
    } else if (&dao == ticketDao_.get()) {
      platform::log("userInfo:" + platform::json::description(reply));
      const auto& items = platform::json::objectForKey(reply, "ticketItems");
      // An order that earned no coupons is passed over in silence; the payment itself has been
      // announced before.
      if (items.is_array() && !items.empty()) post(kTLPaymentCouponMoneyNotification, reply);
    }
    // Has to stay the last step: it may drop the last lasting reference to this payment.
    finish();
  }

  // Only a failed wallet request is announced. A failed coupon query just ends the payment, whose
  // success the page has already heard of.
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override {
    if (&dao == submitDao_.get()) {
      // The page must hear of a refusal and of a lost reply, or it waits
      // for ever; the user may then pay again.
      if (platform::json::boolValue(platform::json::objectForKey(userInfo, "NetError"))) {
        post(kTLWalletPayFailedNotification, {{"errorMsg", kNetworkErrorMessage}});
      } else {
        post(kTLWalletPayFailedNotification,
             userInfo.is_object() ? userInfo : nlohmann::json::object());
      }
    }
    finish();
  }

 private:
  void getTicketSuccessDao() {
    ticketDao_ = std::make_shared<GetTicketSuccessDAO>();
    ticketDao_->setDelegate(weakSelf<Payment>());
    ticketDao_->setOrderId(model_->orderId());
    // The payment client's callback may be released once it has returned, and the DAO knows its
    // delegate only weakly, so the manager has to hold the payment until the coupon reply.
    if (auto manager = manager_.lock()) manager->underway_.push_back(sharedSelf<Payment>());
    ticketDao_->getTicketSuccess();
  }
  void finish() {
    if (auto manager = manager_.lock()) manager->finished(*this);
  }

  // Weak, because the manager holds payments in underway_; a strong pointer back would be a cycle.
  std::weak_ptr<OnlinePayManager> manager_;
  // Must stay declared before orderId_: members are initialised in the order of declaration, and
  // orderId_ is read through this one.
  std::shared_ptr<RechargeResultModel> model_;
  std::string controller_;
  std::string orderId_;
  // Both requests stay null until sent, and are kept afterwards so that the delegate methods can
  // recognise them.
  std::shared_ptr<SubmitItemOrderDAO> submitDao_;
  std::shared_ptr<GetTicketSuccessDAO> ticketDao_;
};

std::shared_ptr<OnlinePayManager> OnlinePayManager::sharedOnlinePayManager() {
  static platform::SharedObject<OnlinePayManager> slot(
      {.stage = platform::SharedObjectStage::Manager});
  return slot.get();
}

OnlinePayManager::OnlinePayManager() = default;
OnlinePayManager::~OnlinePayManager() = default;

void OnlinePayManager::payWithTradeNo(const std::shared_ptr<RechargeResultModel>& model,
                                      PayType type, const std::string& controller) {
  // The test covers all three types, although only the bank-card road hands the trade number
  // itself on; the other two identify the payment by its order id.
  if (!model || !model->tradeNo() || model->tradeNo()->empty()) return;
  auto payment = std::make_shared<Payment>(weakSelf<OnlinePayManager>(), model, controller);
  switch (type) {
    case PayType::Wallet:
      return submitItemOrderdao(payment);
    case PayType::OutsideService:
      // The order is signed once the session's key exists.
      return whenOrderKeyReady(
          platform::weakBind(this, &OnlinePayManager::openPayServiceWithModel, payment));
    case PayType::BankCard:
      return openBankCardPluginWithTn(payment);
  }
}

// For example, trade type "2" followed by an unlisted "9" sends "bath_submitOrder$value$" both
// times.
void OnlinePayManager::submitItemOrderdao(const std::shared_ptr<Payment>& payment) {
  // A trade type without a tag of its own keeps the previous payment's.
  if (auto tag = locationTagFor(payment->model()->tradeType())) locationTag_ = std::move(tag);
  // Held before the request goes out: the DAO has only a weak delegate, so without this entry the
  // payment would be gone before the reply and nobody would report it.
  underway_.push_back(payment);
  payment->sendWalletPayment(locationTag_);
}

// Checks the settings, fills in the order, signs its text and hands the result to the payment
// client. Each refusal on the way posts the failed notification, so the page is not left waiting.
// None of them needs finish(), since the payment is not in underway_ on this road.
void OnlinePayManager::openPayServiceWithModel(const std::shared_ptr<Payment>& payment) {
  const auto& settings = platform::Settings::shared();
  const std::string partner = settings.paymentPartner();
  const std::string seller = settings.paymentSeller();
  const std::string keyFile = settings.paymentPrivateKeyFile();
  const std::string notifyBase = settings.payNotifyServerURL();
  // Without a notification server the server would never hear of the payment.
  if (partner.empty() || keyFile.empty() || notifyBase.empty()) {
    UIView::make<UIAlertView>(kMissingSettingsTitle, kMissingSettingsMessage,
                              std::weak_ptr<UIAlertViewDelegate>(), kMissingSettingsButton,
                              std::vector<std::string>{})
        ->show();
    return payment->postOnline(kTLOnlinePayFailedNotification);
  }

  Order order;
  order.partner = partner;
  // The seller is the one optional account setting: when it is empty the partner takes its place,
  // which is why the test above leaves it out.
  order.seller = seller.empty() ? partner : seller;
  // The order's trade number is the model's orderId, not its tradeNo.
  order.tradeNO = payment->model()->orderId();
  order.productName = kProductName;
  order.productDescription = kProductName;
  order.amount = payment->model()->money();
  order.notifyURL = notifyURL(notifyBase);
  order.service = "mobile.securitypay.pay";
  order.paymentType = "1";
  order.inputCharset = "utf-8";
  order.itBPay = "30m";
  order.showUrl = settings.text(kShowURLSetting).value_or("");
  if (!order.isSafeToSign()) {
    platform::log("online payment refused: a value of the order holds a quote or an ampersand");
    return payment->postOnline(kTLOnlinePayFailedNotification);
  }

  // Built once and used for both signing and sending: the signature holds for exactly this text,
  // so any change to it in between would make the two disagree.
  const std::string text = order.description();
  const auto signature = createOrderSigner().signString(text);
  // The signer has logged why.
  if (!signature) return payment->postOnline(kTLOnlinePayFailedNotification);
  // The signature and its type are appended after signing and are not themselves covered by it.
  const std::string signedOrder =
      text + "&sign=\"" + *signature + "\"&sign_type=\"" + RSADataSigner::kAlgorithmName + "\"";
  OutsidePaymentClient::shared()->payOrder(
      signedOrder, kAppScheme, [payment](const nlohmann::json& result) {
        logClientResult(result);
        const auto* status = platform::json::find(result, "resultStatus");
        // A result without a status counts as 0 and so is reported as failed, not as cancelled.
        payment->onlineResult(status ? platform::json::integerValue(*status) : 0);
      });
}

// All ways in have tested the trade number for being non-empty, so the fallback to an empty string
// below only unwraps the optional.
void OnlinePayManager::openBankCardPluginWithTn(const std::shared_ptr<Payment>& payment) {
  const auto presenter =
      TLTabBarControllerManager::sharedTabBarControllerManager()->getCurretSelectedViewController();
  BankCardPaymentPlugin::shared()->startPay(
      payment->model()->tradeNo().value_or(""), BankCardPaymentPlugin::kModeProduction, presenter,
      [payment](const std::string& result) { payment->bankCardPluginResult(result); });
}

void OnlinePayManager::finished(const Payment& payment) {
  // Compares addresses and reads nothing from the payment, which may be destroyed while the vector
  // closes the gap. A cancelled or failed online payment was never entered, so nothing is removed
  // for it.
  std::erase_if(underway_, [&](const auto& held) { return held.get() == &payment; });
}

void OnlinePayManager::getBankCardPayInfoWithPayId(const std::string&) {
  // Made at the first call and kept for later ones; didFinishDAO() recognises the reply by this
  // same object.
  if (!onlinePayDAO_) {
    onlinePayDAO_ = std::make_shared<OnlinePayDAO>();
    onlinePayDAO_->setDelegate(weakSelf<OnlinePayManager>());
  }
  if (auto user = UserManager::sharedUserManager()->currentLoginUser()) {
    onlinePayDAO_->setSchoolId(std::to_string(user->schoolId()));
    onlinePayDAO_->setStudentId(user->studentId());
  }
  onlinePayDAO_->setMomeyAmount(kBankCardTnAmount);
  onlinePayDAO_->getBankCardTnInfo();
}

void OnlinePayManager::didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao != onlinePayDAO_.get()) return;
  const auto tradeNumber = TLModel::textForKey(userInfo, OnlinePayDAO::kPayMessageKey);
  // This is the inner "result" object that OnlinePayDAO reports, so "code" here is not the reply's
  // outer code, which the DAO has already tested.
  if (TLModel::integerForKey(userInfo, "code") == 0 && tradeNumber && !tradeNumber->empty()) {
    const auto current = TLTabBarControllerManager::sharedTabBarControllerManager()
                             ->getCurretSelectedViewController();
    // The plugin is presented from this same controller, and a controller that is already showing
    // a modal screen cannot present another.
    if (current && current->presentedViewController()) current->dismissViewControllerAnimated(true);
    return payTradeNumberWithPlugin(*tradeNumber);
  }
  // Reached by a non-zero code and also by a missing or empty trade number, so there may be no
  // message to show.
  const auto message = TLModel::textForKey(userInfo, "message");
  UIView::make<UIAlertView>(kTnFailedTitle, message ? *message : std::string(kTnUnknownError),
                            std::weak_ptr<UIAlertViewDelegate>(), kTnFailedButton,
                            std::vector<std::string>{})
      ->show();
}

void OnlinePayManager::didFailDAO(TLBaseDAO&, const nlohmann::json&) {}

void OnlinePayManager::startNetWithURL(const std::string& url) {
  // One download at a time: the old one is cancelled and its bytes dropped, or they would stand in
  // front of the new trade number.
  if (download_) download_->cancel();
  responseData_.clear();
  download_ = platform::HTTPRequest::requestWithURL(url);
  // The block is stored in the request it cancels; capturing the shared pointer instead would make
  // the request hold itself.
  auto* request = download_.get();
  download_->setHeadersReceivedBlock([request](platform::HTTPRequest& received) {
    if (received.responseStatusCode() != 200) request->cancel();
  });
  // The body may come in pieces, which are joined in order: "12" and then "34" give "1234".
  download_->setDataReceivedBlock(
      platform::weakBind(this, [](OnlinePayManager& self, platform::HTTPRequest&,
                                  std::string_view bytes) { self.responseData_.append(bytes); }));
  download_->setCompletionBlock(
      platform::weakBind(this, [](OnlinePayManager& self, platform::HTTPRequest&) {
        // The number moves to a local and both members are reset before the plugin opens, so the
        // next download starts clean. clear() is needed because a moved-from string has
        // unspecified contents.
        const std::string tradeNumber = std::move(self.responseData_);
        self.responseData_.clear();
        self.download_.reset();
        if (!tradeNumber.empty()) self.payTradeNumberWithPlugin(tradeNumber);
      }));
  // Whatever had arrived is thrown away, so part of a trade number is never paid.
  download_->setFailedBlock(
      platform::weakBind(this, [](OnlinePayManager& self, platform::HTTPRequest&) {
        self.responseData_.clear();
        self.download_.reset();
      }));
  download_->startAsynchronous();
}

// Wraps the bare number in a model because Payment and the plugin call read their data from one.
// It skips payWithTradeNo(), so callers must have ruled out an empty number.
void OnlinePayManager::payTradeNumberWithPlugin(const std::string& tradeNumber) {
  auto model = std::make_shared<RechargeResultModel>();
  model->setTradeNo(tradeNumber);
  // No page started it: its outcome names no screen, and no page reacts.
  openBankCardPluginWithTn(std::make_shared<Payment>(weakSelf<OnlinePayManager>(), model, ""));
}
