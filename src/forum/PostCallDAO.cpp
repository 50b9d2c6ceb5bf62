/*
 * Sends a request by function id and parameters and turns its reply into a finish or a fail
 * report. The three send methods differ in what they show meanwhile: nothing, a HUD or a loading
 * box. All of them pass through start, whose callback hands the reply to readReply. The reply's
 * parameters and record are kept in members only while it is being handled.
 */
#include "forum/PostCallDAO.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "net/TLAnimatingView.h"
#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "ui/ProgressHUDAdd.h"
#include "ui/TLLoadingView.h"
#include "ui/UIViewTLLoading.h"

PostCallDAO::PostCallDAO() : network_(TLZNetwork::network()) {}

PostCallDAO::~PostCallDAO() {
  network_->cancel();
  hideMessag(hud_);
}

void PostCallDAO::cancel() {
  network_->cancel();
  hideMessag(hud_);
  // No report is made on this path, so the loading flag is reset here and not left to readReply.
  setLoadingData(false);
}

std::shared_ptr<TLRequestSetup> PostCallDAO::setupFor(const std::string& functionId,
                                                      const nlohmann::json& params) {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(functionId);
  setup->setParams(params);
  setup->setReplyRecordMaker(replyRecordMaker());
  return setup;
}

void PostCallDAO::send(const std::string& functionId, const nlohmann::json& params) {
  start(setupFor(functionId, params), {});
}

void PostCallDAO::sendWithHUD(const std::string& functionId, const nlohmann::json& params,
                              const std::string& hudText) {
  // A newer call with the same parameters ends the open one silently; its
  // HUD must not stay behind.
  hideMessag(hud_);
  hud_ = showMessag(hudText);
  start(setupFor(functionId, params), {});
}

void PostCallDAO::sendWithLoadingBox(const std::string& functionId, const nlohmann::json& params,
                                     const std::string& text) {
  auto setup = setupFor(functionId, params);
  // Stays empty when the delegate offers no view; the request is then sent without a box.
  std::weak_ptr<UIView> shown;
  if (const auto host = viewInDelegate()) {
    auto box = tlLoadingAtCenter(*host, text);
    // Taken before the move below, which leaves `box` null.
    shown = box;
    setup->setLoading(std::move(box));
  }
  start(setup, std::move(shown));
}

void PostCallDAO::start(const std::shared_ptr<TLRequestSetup>& setup, std::weak_ptr<UIView> shown) {
  setLoadingData(true);
  // Each request carries its own copy of the parameters, so its reply is matched with what was
  // sent even if another call has started since.
  auto params = std::make_shared<const nlohmann::json>(setup->params());
  network_->startWithSetup(
      setup,
      [shown = std::move(shown), self = weakSelf<PostCallDAO>(), params,
       made = std::weak_ptr<TLRequestSetup>(setup)](const nlohmann::json& reply,
                                                    const std::optional<NSError>& error) {
        // The box goes before the reply is handled, so a report may show its own.
        if (auto view = shown.lock()) view->removeFromSuperview();
        // Stays empty if the setup has gone by now; the reply is still handled.
        TLRequestSetup::ReplyRecord record;
        if (auto described = made.lock()) record = described->takeReplyRecord();
        // The lock keeps the object alive through readReply, even if the delegate lets go of it
        // during the report.
        if (auto dao = self.lock()) dao->readReply(reply, error, params, std::move(record));
      },
      [] {});
}

void PostCallDAO::willReportAccepted(const nlohmann::json&) {}
void PostCallDAO::willReportRefused() {}

const nlohmann::json& PostCallDAO::repliedParams() const {
  static const nlohmann::json kNone;
  return repliedParams_ ? *repliedParams_ : kNone;
}

void PostCallDAO::readReply(const nlohmann::json& reply, const std::optional<NSError>& error,
                            const std::shared_ptr<const nlohmann::json>& params,
                            TLRequestSetup::ReplyRecord record) {
  // HUD and flag are cleared before any report, so a call started from within one keeps its own.
  hideMessag(hud_);
  setLoadingData(false);
  repliedParams_ = params;
  if (error) {
    // A transport error carries "NetError", while a reply code other than "0" fails with null
    // info, so the delegate can tell them apart.
    reportFail({{"NetError", true}});
  } else if (TLModel::descriptionForKey(reply, "code") != "0") {
    willReportRefused();
    reportFail(nullptr);
  } else {
    replyRecord_ = std::move(record);
    willReportAccepted(reply);
    // The record is there for willReportAccepted alone and is emptied before the delegate hears of
    // the finish.
    replyRecord_ = {};
    reportFinish(reply);
  }
  // From here repliedParams() answers null JSON again, so a reference taken during the report must
  // not be kept.
  repliedParams_.reset();
}
