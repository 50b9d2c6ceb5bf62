/*
 * Sends a one-way report that a banner was opened and turns the reply into a finish or a fail for
 * the delegate. Each send builds its own request and, when the delegate has a view, its own
 * activity indicator. The reply callback holds both the indicator and this object weakly, clears
 * the indicator first, and then passes the result on to be judged.
 */
#include "app/home/AdvicePvDAO.h"

#include <string>

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIView.h"
#include "ui/UIViewTLCategory.h"

AdvicePvDAO::AdvicePvDAO() : network_(TLZNetwork::network()) {}

AdvicePvDAO::~AdvicePvDAO() {
  network_->cancel();
}

// A null banner, or one without an id, is still reported: the location then ends at the prefix. An
// id of "42" gives "rollPg_advicePv$value$42".
void AdvicePvDAO::sendAdvicePvIndex(const std::shared_ptr<TLAdModel>& banner) {
  admodel_ = banner;
  const std::string adId = banner && banner->adId() ? *banner->adId() : std::string();
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kAdvicePvFunctionId);
  // The server reads the banner id from the location tag only.
  setup->setParams({{"location", kAdvicePvLocationPrefix + adId}});
  // Stays empty when the delegate has no view, so the lock in the callback yields null and there
  // is nothing to remove.
  std::weak_ptr<UIActivityIndicatorView> indicator;
  if (const auto host = viewInDelegate()) {
    auto made = activityAtCenter(*host);
    indicator = made;
    setup->setActivity(std::move(made));
  }
  // Each report places its own indicator, so each takes it away again.
  network_->startWithSetup(
      setup,
      [weak = weakSelf<AdvicePvDAO>(), indicator](const nlohmann::json& reply,
                                                  const std::optional<NSError>& error) {
        // Done before the check on this object, so the indicator goes even if the sender no longer
        // exists.
        if (auto shown = indicator.lock()) shown->removeFromSuperview();
        if (auto self = weak.lock()) self->didFinishRequest(reply, error);
      },
      [] {});
}

void AdvicePvDAO::didFinishRequest(const nlohmann::json& reply,
                                   const std::optional<NSError>& error) {
  // The transport error is tested first, so the reply's code is read only when the call itself
  // succeeded.
  if (error) return reportFail({{"NetError", true}});
  if (TLModel::descriptionForKey(reply, "code") != "0") return reportFail(nullptr);
  reportFinish(reply);
}
