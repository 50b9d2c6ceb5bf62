#include "app/home/HomePageDAO.h"

#include <string>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Log.h"

namespace {

// "0" stands for "no school": no user yet, or the user rebuilt from the
// remembered name before the automatic login has told us the school.
std::string currentSchoolId() {
  const auto user = UserManager::sharedUserManager()->currentLoginUser();
  return user ? std::to_string(user->schoolId()) : "0";
}

}  // namespace

HomePageDAO::HomePageDAO() : network_(TLZNetwork::network()) {}

HomePageDAO::~HomePageDAO() {
  network_->cancel();
}

void HomePageDAO::getBannerList() {
  const std::string schoolId = currentSchoolId();
  platform::log("banner list for school " + schoolId);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetBannerListFunctionId);
  setup->setParams({{"schoolId", schoolId}, {"location", kBannerListLocation}});
  network_->startWithSetup(setup, replyHandler(&HomePageDAO::didFinishRequest), [] {});
}

void HomePageDAO::didFinishRequest(const nlohmann::json& reply,
                                   const std::optional<NSError>& error) {
  if (error) return reportFail({{"NetError", true}});
  if (TLModel::descriptionForKey(reply, "code") != "0") return reportFail(nullptr);
  const auto* items = platform::json::find(reply, "schoolItems");
  if (items && items->is_array() && !items->empty()) {
    // Refilled in place: the carousel tells a refreshed list from a new one
    // by the list object.
    if (!banners_) banners_ = std::make_shared<TLAdList>();
    banners_->clear();
    for (const auto& item : *items) banners_->push_back(TLAdModel::modelWithDic(item));
  }
  reportFinish(reply);
}
