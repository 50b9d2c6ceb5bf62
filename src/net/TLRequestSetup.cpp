/*
 * Keeps a call's parameters in one of two forms, and empties the button or label around a progress
 * view while that view runs. setParams() stores a JSON copy and drops wrapped text;
 * convertToJSONStrWithParams() stores only key and text and drops the JSON, so params() rebuilds
 * an object on demand. showActivity() and showLoading() each pass their own slot to hideHost() and
 * later to restoreHost(). Follow a show with its hide before showing again: a second show would
 * refill the slot from the already emptied host.
 */
#include "net/TLRequestSetup.h"

#include <nlohmann/json.hpp>

#include "net/TLAnimatingView.h"
#include "net/TLReplyParsing.h"
#include "platform/foundation/Crypto.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace {
// Gives params() and userInfo() something to return by reference when nothing is set; being
// static, it outlives the call.
const nlohmann::json& nullJSON() {
  static const nlohmann::json value;
  return value;
}
}  // namespace

std::shared_ptr<TLRequestSetup> TLRequestSetup::model() {
  return std::make_shared<TLRequestSetup>();
}

TLRequestSetup::TLRequestSetup() = default;

TLRequestSetup::~TLRequestSetup() = default;

void TLRequestSetup::waitDailog(bool showDailog, bool canCancel) {
  showDailog_ = showDailog;
  canCancel_ = canCancel;
}

const std::string& TLRequestSetup::identifier() const {
  // The test is for a missing value, not for empty text, so an identifier set to "" stays as it
  // is.
  if (!identifier_) identifier_ = platform::crypto::uuidString();
  return *identifier_;
}

const nlohmann::json& TLRequestSetup::params() const {
  if (wrapped_) {
    // Built once and kept until the parameters change, so the returned reference lasts only until
    // then. With key "body" and text {"a":1} the entry is that text as a JSON string, not a nested
    // object.
    if (!wrappedParams_) {
      wrappedParams_ = std::make_unique<nlohmann::json>(nlohmann::json::object());
      (*wrappedParams_)[wrapped_->key] = wrapped_->text;
    }
    return *wrappedParams_;
  }
  return params_ ? *params_ : nullJSON();
}

const std::string& TLRequestSetup::wrappedKey() const {
  static const std::string kNone;
  return wrapped_ ? wrapped_->key : kNone;
}

void TLRequestSetup::setParams(const nlohmann::json& params) {
  wrapped_.reset();
  wrappedParams_.reset();
  if (params.is_null()) {
    params_.reset();
  } else {
    params_ = std::make_unique<nlohmann::json>(params);
  }
}

const nlohmann::json& TLRequestSetup::userInfo() const {
  return userInfo_ ? *userInfo_ : nullJSON();
}

void TLRequestSetup::setUserInfo(const nlohmann::json& info) {
  if (info.is_null()) {
    userInfo_.reset();
  } else {
    userInfo_ = std::make_unique<nlohmann::json>(info);
  }
}

void TLRequestSetup::convertToJSONStrWithParams(const nlohmann::json& params,
                                                const std::string& key) {
  // Null parameters or an empty key leave everything as it was, an earlier wrapping included.
  if (params.is_null() || key.empty()) return;
  // `params` may be this description's own: the text is made before they go.
  std::string text = compactJSONText(params);
  params_.reset();
  // Without this, params() would go on showing the object built from the previous text.
  wrappedParams_.reset();
  wrapped_ = Wrapped{key, std::move(text)};
}

void TLRequestSetup::hideHost(UIView& view, Saved& saved, bool greyIndicator) {
  auto host = view.superview();
  // A view with no superview, or in another kind of host, matches neither cast: nothing is hidden
  // and the slot is left alone.
  if (auto button = std::dynamic_pointer_cast<UIButton>(host)) {
    if (greyIndicator) {
      if (auto* indicator = dynamic_cast<UIActivityIndicatorView*>(&view)) {
        indicator->setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle::Gray);
      }
    }
    saved = button->imageForState(UIControlState::Normal);
    // Setting the image refreshes the title label, so hide the label after it.
    button->setImage(nullptr, UIControlState::Normal);
    button->titleLabel()->setHidden(true);
  } else if (auto label = std::dynamic_pointer_cast<UILabel>(host)) {
    saved = label->text();
    label->setText("");
  }
}

void TLRequestSetup::restoreHost(UIView& view, const Saved& saved) {
  auto host = view.superview();
  if (auto button = std::dynamic_pointer_cast<UIButton>(host)) {
    // A button that had no image saved a null pointer, so there is nothing to put back; its title
    // is shown again either way.
    if (const auto* image = std::get_if<std::shared_ptr<UIImage>>(&saved); image && *image) {
      button->setImage(*image, UIControlState::Normal);
    }
    button->titleLabel()->setHidden(false);
  } else if (auto label = std::dynamic_pointer_cast<UILabel>(host)) {
    if (const auto* text = std::get_if<std::string>(&saved)) label->setText(*text);
  }
}

void TLRequestSetup::showActivity(bool show) {
  if (!activity_) return;
  if (show) {
    hideHost(*activity_, activitySaved_, true);
    activity_->startAnimating();
  } else {
    restoreHost(*activity_, activitySaved_);
    activity_->stopAnimating();
  }
}

void TLRequestSetup::showLoading(bool show) {
  if (!loading_) return;
  if (show) {
    hideHost(*loading_, loadingSaved_, false);
    loading_->startAnimating();
  } else {
    restoreHost(*loading_, loadingSaved_);
    loading_->stopAnimating();
  }
}
