/*
 * Asks the server for a school's buildings and sorts the reply into three lists. The owner sets
 * the school id and location tag, then calls fetchData, which starts the spinner and the request;
 * didFinishRequest judges the reply and reports to the delegate once.
 */
#include "campus/DistrictDAO.h"

#include <nlohmann/json.hpp>

#include "account/SchoolDAO.h"
#include "account/SchoolModel.h"
#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/JSONValue.h"
#include "ui/TLRequestProgress.h"

namespace {

template <class Model>
void appendItems(TLBaseDAO::Items& to, const nlohmann::json& reply, std::string_view key) {
  // A key that is missing or holds no array adds nothing, and the other lists are still filled.
  const auto* list = platform::json::find(reply, key);
  if (!list || !list->is_array()) return;
  for (const auto& element : *list) to.push_back(Model::modelWithDic(element));
}

}  // namespace

DistrictDAO::DistrictDAO() : request_(TLZNetwork::network()) {}

DistrictDAO::~DistrictDAO() {
  request_->cancel();
}

void DistrictDAO::cancel() {
  request_->cancel();
  setLoadingData(false);
}

void DistrictDAO::fetchData() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetSchoolInfoFunctionId);
  setup->setParams({{"id", schoolId_}, {"location", paySubmit_}});
  auto shown = showActivity(*this, *setup);
  setLoadingData(true);
  // The weak reference keeps an open call from holding this object alive, so the destructor can
  // run and cancel it.
  request_->startWithSetup(
      setup, removingThen(shown, weakSelf<DistrictDAO>(), &DistrictDAO::didFinishRequest), [] {});
}

void DistrictDAO::didFinishRequest(const nlohmann::json& reply,
                                   const std::optional<NSError>& error) {
  // Cleared before any report, so a delegate already finds the loading over.
  setLoadingData(false);
  if (error) return reportFail({{"NetError", true}});
  // The key is looked up only in an object; a reply of another kind goes on to the code check.
  const auto* errorCode = reply.is_object() ? platform::json::find(reply, "errorCode") : nullptr;
  if (errorCode && !errorCode->is_null()) return reportFail({{"errorCode", true}});
  dataArr().clear();
  dormArr_.clear();
  districtArr_.clear();
  if (TLModel::descriptionForKey(reply, "code") != "0") return reportFail(nullptr);
  appendItems<RoomModel>(dataArr(), reply, "teachItems");
  appendItems<RoomModel>(dormArr_, reply, "dormitoryItems");
  appendItems<SchoolModel>(districtArr_, reply, "districtItems");
  reportFinish(reply);
}
