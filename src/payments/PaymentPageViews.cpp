#include "payments/PaymentPageViews.h"

#include <nlohmann/json.hpp>

#include "base/TLBrand.h"
#include "base/TLViewController.h"
#include "net/TLModel.h"
#include "payments/OnlinePayManager.h"
#include "payments/PayResultView.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/JSONValue.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageTLCategory.h"
#include "ui/UIViewTLCategory.h"

namespace payments {
namespace {

std::shared_ptr<UIButton> makeButton(CGFloat width, CGFloat y, const std::string& title) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(29, y, width - 57, 40));
  button->setTitle(title, UIControlState::Normal);
  button->setTitleColor(UIColor::whiteColor(), UIControlState::Normal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(18));
  return button;
}

}  // namespace

std::shared_ptr<UIScrollView> makePageContainer(const UIView& page) {
  const CGSize size = page.bounds().size;
  const CGFloat top = TLViewController::kTopStripHeight;
  auto container = UIView::make<UIScrollView>(CGRectMake(0, top, size.width, size.height - top));
  container->setBackgroundColor(UIColor::clearColor());
  container->setShowsVerticalScrollIndicator(false);
  container->setContentSize({size.width, size.height + top});
  return container;
}

std::shared_ptr<UIButton> makePayButton(const UIView& page, CGFloat y, const std::string& title) {
  return talvenor::makeBrandButton(CGRectMake(29, y, page.bounds().size.width - 57, 40), title,
                                   UIColor::whiteColor(), 18);
}

ResultContainer makeResultContainer(const UIView& page, const CGRect& frame) {
  ResultContainer made;
  made.view = UIView::make<UIView>(frame);
  made.view->setBackgroundColor(UIColor::clearColor());
  made.result = UIView::make<PayResultView>(CGRectMake(0, 90, frame.size.width, 0));
  made.result->setBackgroundColor(UIColor::clearColor());
  made.view->addSubview(made.result);
  made.query = makeButton(page.bounds().size.width, bottom(*made.result) + 21, "查询");
  made.query->setBackgroundImage(stretched("pay_btn.png"), UIControlState::Normal);
  made.query->setBackgroundImage(stretched("pay_btn_tapped.png"), UIControlState::Highlighted);
  made.query->setHidden(true);
  made.view->addSubview(made.query);
  return made;
}

QueryFailure readQueryFailure(const nlohmann::json& userInfo) {
  if (platform::json::boolValue(platform::json::objectForKey(userInfo, "NetError"))) {
    return {OnlinePayManager::kNetworkErrorMessage, true};
  }
  const auto said = TLModel::textForKey(userInfo, "errorMsg");
  const bool pending =
      userInfo.is_object() && TLModel::integerForKey(userInfo, "errorCode") == kNotPaidYetErrorCode;
  if (said && !said->empty()) return {*said, pending};
  return {pending ? kNotPaidYetText : kQueryFailedText, pending};
}

void showQueryResult(PayResultView& result, UIButton& query,
                     const std::shared_ptr<RechargeResultModel>& model, const std::string& message,
                     bool askAgain) {
  model->setMessage(message);
  result.setModel(model);
  // The result's height follows its text: the button goes under it.
  auto frame = query.frame();
  frame.origin.y = bottom(result) + 21;
  query.setFrame(frame);
  query.setHidden(!askAgain);
}

}  // namespace payments
