// TLRequestProgress: the progress views a data-access object shows in its
// delegate's view while a call is open, and the finish block that takes
// such a view away before the reply is judged (so a report may show a box
// of its own). The request layer itself removes a loading box of a call
// that is cancelled or replaced.
//
// Free functions over a data-access object; the views belong to the host
// they are added to. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"
#include "net/TLRequestSetup.h"
#include "platform/foundation/NSError.h"
#include "platform/ui/UIView.h"

// The loading box with `text` at the centre of the DAO's host view, made the
// call's loading view; none without a host.
std::weak_ptr<UIView> showLoadingBox(const TLBaseDAO& dao, TLRequestSetup& setup,
                                     const std::string& text);
// A small activity indicator at the centre of the DAO's host view, made the
// call's activity view; none without a host.
std::weak_ptr<UIView> showActivity(const TLBaseDAO& dao, TLRequestSetup& setup);

// Removes `shown`, then hands the reply to `handler` while the DAO lives.
template <class DAO>
TLRequestSetup::FinishBlock removingThen(std::weak_ptr<UIView> shown, std::weak_ptr<DAO> dao,
                                         void (DAO::*handler)(const nlohmann::json&,
                                                              const std::optional<NSError>&)) {
  return [shown = std::move(shown), dao = std::move(dao), handler](
             const nlohmann::json& reply, const std::optional<NSError>& error) {
    if (auto view = shown.lock()) view->removeFromSuperview();
    if (auto self = dao.lock()) (self.get()->*handler)(reply, error);
  };
}
