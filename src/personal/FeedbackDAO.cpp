/*
 * Sends the stored feedback text in one network call and turns the reply into a finish or a fail
 * report for the delegate. The text must be set before submitFeedBack, which copies it into the
 * parameters.
 */
#include "personal/FeedbackDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

FeedbackDAO::FeedbackDAO() : network_(TLZNetwork::network()) {}

FeedbackDAO::~FeedbackDAO() {
  network_->cancel();
}

void FeedbackDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void FeedbackDAO::submitFeedBack() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kFeedbackSubmitFunctionId);
  setup->setParams({{"content", submitInfo_}});
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&FeedbackDAO::didFinishRequest), [] {});
}

void FeedbackDAO::didFinishRequest(const nlohmann::json& reply,
                                   const std::optional<NSError>& error) {
  // Cleared before reporting, so the delegate already finds the request idle.
  setLoadingData(false);
  if (error) return reportFail({{"NetError", true}});
  const auto code = TLModel::descriptionForKey(reply, "code");
  // A reply without a code falls through to the failure below.
  if (code && *code == "0") return reportFinish(nullptr);
  reportFail(nullptr);
}
