/*
 * Fetches the repair types and keeps them as models in dataArr(). getFaultpairTypeList marks the
 * object as loading and starts the request; the reply comes back to didFinishRequest, which
 * refills the list before it reports the outcome, and typeAt reads single entries from it.
 */
#include "repairs/FaultPairTypeDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/JSONValue.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "repairs/PairTypeModel.h"
#include "ui/UIViewTLCategory.h"

FaultPairTypeDAO::FaultPairTypeDAO() : network_(TLZNetwork::network()) {}

FaultPairTypeDAO::~FaultPairTypeDAO() {
  network_->cancel();
}

void FaultPairTypeDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void FaultPairTypeDAO::getFaultpairTypeList() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetRepairTypeListFunctionId);
  setup->setParams(nlohmann::json::object());
  // Held weakly so that the callback does not keep the indicator alive; it stays empty when there
  // is no delegate view.
  std::weak_ptr<UIView> shown;
  if (const auto host = viewInDelegate()) {
    auto activity = activityAtCenter(*host);
    shown = activity;
    setup->setActivity(std::move(activity));
  }
  setLoadingData(true);
  network_->startWithSetup(
      setup,
      [shown = std::move(shown), self = weakSelf<FaultPairTypeDAO>()](
          const nlohmann::json& reply, const std::optional<NSError>& error) {
        // Runs before the check on the DAO, so the indicator goes even if the DAO has been
        // destroyed meanwhile.
        if (auto view = shown.lock()) view->removeFromSuperview();
        if (auto dao = self.lock()) dao->didFinishRequest(reply, error);
      },
      [] {});
}

std::shared_ptr<PairTypeModel> FaultPairTypeDAO::typeAt(std::size_t index) const {
  if (index >= dataArr().size()) return nullptr;
  return std::dynamic_pointer_cast<PairTypeModel>(dataArr()[index]);
}

void FaultPairTypeDAO::didFinishRequest(const nlohmann::json& reply,
                                        const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail({{"NetError", true}});
  // Comes after the error check, so a transport error leaves the earlier types in place, while a
  // refused or empty reply leaves none.
  dataArr().clear();
  if (TLModel::descriptionForKey(reply, "code") != "0") return reportFail(nullptr);
  const auto* items = platform::json::find(reply, "repairTypeItems");
  if (items && items->is_array() && !items->empty()) {
    for (const auto& item : *items) dataArr().push_back(PairTypeModel::modelWithDic(item));
    return reportFinish(reply);
  }
  reportFail({{"NoData", true}, {"IsEmpty", dataArr().empty()}});
}
