// PaymentPageViews: what the payment pages build alike: the scroll area
// under the bar, the yellow pay button, the result container with its PayResultView at y 90 and the
// hidden query button on "pay_btn.png", and the reading of a payment status query that did not say
// "paid".
//
// Free functions over a page's view. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/graphics/Geometry.h"

class PayResultView;
class RechargeResultModel;
class UIButton;
class UIScrollView;
class UIView;

namespace payments {

// A clear scroll area from the bar's bottom to the screen's, content the
// screen's width by its height plus the bar, without a vertical indicator.
std::shared_ptr<UIScrollView> makePageContainer(const UIView& page);

// The page's main button at (29, y), screen width - 57 by 40: a white 18-point
// title on the brand yellow.
std::shared_ptr<UIButton> makePayButton(const UIView& page, CGFloat y, const std::string& title);

// The result container (clear, the container's frame, not on screen yet)
// holding a clear PayResultView at y 90 and, 21 points under it, the hidden
// query button "查询".
struct ResultContainer {
  std::shared_ptr<UIView> view;
  std::shared_ptr<PayResultView> result;
  std::shared_ptr<UIButton> query;
};
ResultContainer makeResultContainer(const UIView& page, const CGRect& frame);

// The payment status query's "errorCode" for "not paid yet".
inline constexpr std::int64_t kNotPaidYetErrorCode = 201;
inline constexpr const char* kNotPaidYetText = "订单尚未支付";
inline constexpr const char* kQueryFailedText = "支付失败";

// What the result shows after a status query that did not report the order
// paid. "Not paid yet" is pending, not failed: the payment may still be
// settling, so the query button stays for the student to ask again; so
// does a query whose answer was lost. Any other refusal is a failure, in
// its own words or "支付失败", and asking again would not change it.
struct QueryFailure {
  std::string message;
  bool askAgain = false;
};
QueryFailure readQueryFailure(const nlohmann::json& userInfo);

// Shows `message` for the order in `result` and, when `askAgain`, the query
// button under the result's text; hides the button otherwise.
void showQueryResult(PayResultView& result, UIButton& query,
                     const std::shared_ptr<RechargeResultModel>& model, const std::string& message,
                     bool askAgain);

}  // namespace payments
