/*
 * Runs the two school calls and turns their replies into model lists. Each call builds a setup,
 * shows the activity indicator, sets the loading flag and starts the request. The answer comes
 * back to the object's own didFinishRequest, which clears the flag, refills the lists and ends in
 * exactly one reportFail or reportFinish.
 */
#include "account/SchoolDAO.h"

#include <string>

#include <nlohmann/json.hpp>

#include "account/AccountReply.h"
#include "account/SchoolModel.h"
#include "account/UserInfoDAO.h"
#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Log.h"
#include "ui/TLRequestProgress.h"

namespace {

bool codeIsZero(const nlohmann::json& reply) {
  return reply.is_object() && TLModel::descriptionForKey(reply, "code") == "0";
}

// The elements of the list under `key`, each made a `Model`.
template <class Model>
void appendItems(TLBaseDAO::Items& to, const nlohmann::json& reply, std::string_view key) {
  // A missing key or a value that is not an array adds nothing, so the caller sees an empty list,
  // not an error.
  const auto* list = platform::json::find(reply, key);
  if (!list || !list->is_array()) return;
  for (const auto& element : *list) to.push_back(Model::modelWithDic(element));
}

std::shared_ptr<TLRequestSetup> schoolSetup(const char* functionId, nlohmann::json params,
                                            const std::optional<std::string>& paySubmit) {
  // `params` must be an object or null here, as nlohmann's lookup by key throws on an array or a
  // text. An unset `paySubmit` sends kNoLocationTag.
  params["location"] = paySubmit.value_or(kNoLocationTag);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(functionId);
  setup->setParams(params);
  return setup;
}

}  // namespace

SchoolDAO::SchoolDAO() : network_(TLZNetwork::network()) {}

SchoolDAO::~SchoolDAO() {
  network_->cancel();
}

void SchoolDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void SchoolDAO::getSchoolList() {
  auto setup = schoolSetup(kGetSchoolListFunctionId, nlohmann::json::object(), paySubmit_);
  auto shown = showActivity(*this, *setup);
  setLoadingData(true);
  // The completion gets a weak reference, so an open request does not keep this object from being
  // destroyed and cancelling it.
  network_->startWithSetup(
      setup, removingThen(shown, weakSelf<SchoolDAO>(), &SchoolDAO::didFinishRequest), [] {});
}

void SchoolDAO::didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail({{"NetError", true}});
  // appendItems only appends, so without this clear a second fetch would list the schools twice.
  dataArr().clear();
  if (!codeIsZero(reply)) return reportFail(nullptr);
  appendItems<SchoolModel>(dataArr(), reply, "schoolItems");
  if (dataArr().empty()) return reportFail({{"NoData", true}, {"IsEmpty", true}});
  reportFinish(reply);
}

SchoolInfoDAO::SchoolInfoDAO() : network_(TLZNetwork::network()) {}

SchoolInfoDAO::~SchoolInfoDAO() {
  network_->cancel();
}

void SchoolInfoDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void SchoolInfoDAO::fetchData() {
  // The id travels as text: 12 is sent as {"id": "12"}, and an id that was never set as "0".
  const auto id = std::to_string(schoolId_);
  platform::log("self.schoolId:" + id);
  auto setup = schoolSetup(kGetSchoolInfoFunctionId, {{"id", id}}, paySubmit_);
  auto shown = showActivity(*this, *setup);
  setLoadingData(true);
  network_->startWithSetup(
      setup, removingThen(shown, weakSelf<SchoolInfoDAO>(), &SchoolInfoDAO::didFinishRequest),
      [] {});
}

void SchoolInfoDAO::didFinishRequest(const nlohmann::json& reply,
                                     const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail({{"NetError", true}});
  dataArr().clear();
  dormArr_.clear();
  districtArr_.clear();
  // The three lists are already empty here, so a refused reply cannot leave buildings of the
  // school asked for before.
  if (!codeIsZero(reply)) return reportFail(nullptr);
  appendItems<RoomModel>(dataArr(), reply, "teachItems");
  appendItems<RoomModel>(dormArr_, reply, "dormitoryItems");
  appendItems<SchoolModel>(districtArr_, reply, "districtItems");
  reportFinish(reply);
}
