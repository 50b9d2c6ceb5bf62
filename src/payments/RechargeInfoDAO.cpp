/*
 * Fetches an explanation text and keeps it as lines for a form to show. getTextConfig() sends
 * type_ and the optional location tag, and didFinishRequest() picks the reply key by type_ again,
 * so the type must stay unchanged while a call is open.
 */
#include "payments/RechargeInfoDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/PaymentReply.h"
#include "platform/ui/UIView.h"
#include "ui/TLRequestProgress.h"

RechargeInfoDAO::RechargeInfoDAO() : network_(TLZNetwork::network()) {}

RechargeInfoDAO::~RechargeInfoDAO() {
  network_->cancel();
  removeIndicator();
}

void RechargeInfoDAO::cancel() {
  network_->cancel();
  removeIndicator();
  setLoadingData(false);
}

void RechargeInfoDAO::removeIndicator() {
  // Held weakly, so the indicator may already be gone together with the view it turned in.
  if (auto shown = indicator_.lock()) shown->removeFromSuperview();
  indicator_.reset();
}

// With "a$$b$" start goes 0, 2, 3, 5; the last equals the length, where substr() still gives an
// empty text, so the closing "$" yields a final "". An empty text gives one empty line, not none.
std::vector<std::string> RechargeInfoDAO::splitLines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const auto end = text.find('$', start);
    lines.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

void RechargeInfoDAO::getTextConfig() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetTextConfigFunctionId);
  nlohmann::json params = {{"pin", type_}};
  if (paySubmit_) params["location"] = *paySubmit_;
  setup->setParams(params);
  // A newer call replaces an open one, and with it its indicator.
  removeIndicator();
  indicator_ = showActivity(*this, *setup);
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&RechargeInfoDAO::didFinishRequest), [] {});
}

void RechargeInfoDAO::didFinishRequest(const nlohmann::json& reply,
                                       const std::optional<NSError>& error) {
  removeIndicator();
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  lines_.clear();
  if (!payments::codeIsZero(reply)) return reportFail(nullptr);
  const auto text = TLModel::textForKey(reply, type_ == 2 ? "lossReportText" : "rechargeText");
  if (text) lines_ = splitLines(*text);
  reportFinish(reply);
}
