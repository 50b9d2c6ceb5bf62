/*
 * Asks the server for the bath cards matching one text and turns the reply into records.
 * getBathCardMSG sends the text set beforehand, didFinishRequest fills the base class's list and
 * reports to the delegate, and recordAt reads the list by position.
 */
#include "bathcard/SearchBath.h"

#include <nlohmann/json.hpp>

#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/PaymentReply.h"
#include "ui/TLRequestProgress.h"

void SearchBathModel::setDataWithDic(const nlohmann::json& dic) {
  // Anything but an object leaves the four fields untouched, so a new record keeps them absent.
  if (!dic.is_object()) return;
  bathCardid_ = descriptionForKey(dic, "bath_card_id");
  studentName_ = descriptionForKey(dic, "card_name");
  studentID_ = descriptionForKey(dic, "student_id");
  bathAccount_ = descriptionForKey(dic, "account_id");
}

SearchBathDao::SearchBathDao() : network_(TLZNetwork::network()) {}

SearchBathDao::~SearchBathDao() {
  network_->cancel();
}

void SearchBathDao::cancel() {
  network_->cancel();
  setLoadingData(false);
}

std::shared_ptr<SearchBathModel> SearchBathDao::recordAt(std::size_t index) const {
  // Null for a position past the end, and the cast below gives null for a record of another type,
  // so callers must check the result.
  if (index >= dataArr().size()) return nullptr;
  return std::dynamic_pointer_cast<SearchBathModel>(dataArr()[index]);
}

void SearchBathDao::getBathCardMSG() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetBathCardMsgFunctionId);
  setup->setParams({{"student_id", searchbath_card_id_}, {"bath_card_id", searchbath_card_id_}});
  auto spinner = showActivity(*this, *setup);
  setLoadingData(true);
  // The handler refers to this object weakly, so the pending call does not keep it alive.
  network_->startWithSetup(
      setup, removingThen(spinner, weakSelf<SearchBathDao>(), &SearchBathDao::didFinishRequest),
      [] {});
}

void SearchBathDao::didFinishRequest(const nlohmann::json& reply,
                                     const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  if (!payments::codeIsZero(reply)) return reportFail(nullptr);
  const auto items = reply.find("bathCardMsgItems");
  if (items != reply.end() && items->is_array()) {
    // Records are appended before reportFinish, so the delegate can read them as soon as it is
    // told.
    for (const auto& item : *items) dataArr().push_back(SearchBathModel::modelWithDic(item));
  }
  reportFinish(reply);
}
