/*
 * Runs two separate queries, one for the couriers and one for a parcel's steps, each with its own
 * network object. Both raise the loading flag, start the call, and in didFinishRequest lower the
 * flag, check the reply through goodList, build models and report to the delegate. They differ in
 * what they do to rows already held: couriers are appended, steps replaced.
 */
#include "campus/DeliveryDAO.h"

#include <nlohmann/json.hpp>

#include "campus/DeliveryModel.h"
#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/JSONValue.h"
#include "ui/TLRequestProgress.h"

namespace {

// The non-empty list under `key` of a "code" "0" reply; none otherwise.
const nlohmann::json* goodList(const nlohmann::json& reply, std::string_view key) {
  // The code is compared as text. An empty list gives null like a missing one, so callers have a
  // single failure path. The result points into the reply and must not outlive it.
  if (TLModel::descriptionForKey(reply, "code") != "0") return nullptr;
  const auto* list = platform::json::find(reply, key);
  return list && list->is_array() && !list->empty() ? list : nullptr;
}

}  // namespace

DeliveryDAO::DeliveryDAO() : request_(TLZNetwork::network()) {}

DeliveryDAO::~DeliveryDAO() {
  request_->cancel();
}

void DeliveryDAO::cancel() {
  request_->cancel();
  // Lowers the flag here rather than count on a cancelled call to reach didFinishRequest.
  setLoadingData(false);
}

void DeliveryDAO::getExpressName() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetExpressNameFunctionId);
  // Raised before the start: were the reply handled during startWithSetup, raising it afterwards
  // would leave it stuck at true.
  setLoadingData(true);
  request_->startWithSetup(setup, replyHandler(&DeliveryDAO::didFinishRequest), [] {});
}

void DeliveryDAO::didFinishRequest(const nlohmann::json& reply,
                                   const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail({{"NetError", true}});
  const auto* couriers = goodList(reply, "companyItems");
  if (!couriers) return reportFail(nullptr);
  // Nothing is cleared here, so a second call without emptying the list first would hold each
  // courier twice.
  for (const auto& item : *couriers) dataArr().push_back(DeliveryModel::modelWithDic(item));
  reportFinish(reply);
}

DeliveryInfoDAO::DeliveryInfoDAO() : request_(TLZNetwork::network()) {}

DeliveryInfoDAO::~DeliveryInfoDAO() {
  request_->cancel();
}

void DeliveryInfoDAO::cancel() {
  request_->cancel();
  setLoadingData(false);
}

void DeliveryInfoDAO::getExpressInfo() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetExpressInfoFunctionId);
  // The id and number are read at this moment, so both must be set before the call; later changes
  // do not affect it.
  setup->setParams({{"companyId", companyId_}, {"serialNum", serialNum_}});
  auto shown = showActivity(*this, *setup);
  setLoadingData(true);
  // The handler gets the spinner to remove and only a weak reference, so a call under way does not
  // keep this object alive.
  request_->startWithSetup(
      setup, removingThen(shown, weakSelf<DeliveryInfoDAO>(), &DeliveryInfoDAO::didFinishRequest),
      [] {});
}

void DeliveryInfoDAO::didFinishRequest(const nlohmann::json& reply,
                                       const std::optional<NSError>& error) {
  setLoadingData(false);
  // Cleared before the error check, so a failed query cannot leave another parcel's steps on show.
  dataArr().clear();
  if (error) return reportFail({{"NetError", true}});
  const auto* steps = goodList(reply, "infoItems");
  if (!steps) return reportFail(nullptr);
  for (std::size_t i = 0; i < steps->size(); ++i) {
    auto step = DeliveryInfoModel::modelWithDic((*steps)[i]);
    // With three steps the states are 1, 0, 0 and only index 2 is marked last, since 2 + 1 equals
    // the size.
    step->setState(i == 0 ? 1 : 0);
    step->setLastState(i + 1 == steps->size());
    dataArr().push_back(step);
  }
  reportFinish(reply);
}
