#include "payments/WalletRechargeDAO.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "net/TLNetKeys.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/PaymentReply.h"
#include "payments/RechargeModel.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"
#include "ui/TLRequestProgress.h"

WalletRechargeDAO::WalletRechargeDAO() : network_(TLZNetwork::network()) {}

WalletRechargeDAO::~WalletRechargeDAO() {
  network_->cancel();
}

void WalletRechargeDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

std::shared_ptr<RechargeResultModel> WalletRechargeDAO::result() const {
  if (dataArr().empty()) return nullptr;
  return std::dynamic_pointer_cast<RechargeResultModel>(dataArr().front());
}

void WalletRechargeDAO::rechargeSubmit(const RechargeModel& model) {
  dataArr().clear();
  const auto pin = NSUserDefaults::standardUserDefaults().stringForKey(kRememberedUserNameKey);
  const long long yuan = platform::text::integerValue(model.money().value_or(""));
  constexpr long long kLimit = std::numeric_limits<long long>::max() / 100;
  if (!pin || pin->empty() || !model.money() || yuan > kLimit || yuan < -kLimit) {
    return reportFail(nullptr);
  }
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kCheckWalletRechargeFunctionId);
  setup->setParams({{"pin", *pin}, {"amount", yuan * 100}, {"location", kLocation}});
  auto box = showLoadingBox(*this, *setup, kLoadingText);
  setLoadingData(true);
  network_->startWithSetup(
      setup, removingThen(box, weakSelf<WalletRechargeDAO>(), &WalletRechargeDAO::didFinishRequest),
      [] {});
}

void WalletRechargeDAO::didFinishRequest(const nlohmann::json& reply,
                                         const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  if (!payments::isAccepted(reply)) return reportFail(reply);
  dataArr().push_back(RechargeResultModel::modelWithDic(reply));
  reportFinish(reply);
}
