/*
 * Shows an explanation loaded from the server with a button below it that leads on to the recharge
 * screen. viewDidLoad() builds both views with the text still empty, then starts the request with
 * this page as its delegate. When the lines arrive they go into the text view and the button is
 * moved below them. The button does not wait for the text: it works while the load runs and after
 * it has failed.
 */
#include "payments/WalletRechargeExplainViewController.h"

#include <nlohmann/json.hpp>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "payments/PaymentPageViews.h"
#include "payments/RechargeInfoDAO.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "ui/RechargeInfoView.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIImageTLCategory.h"
#include "ui/UIViewTLCategory.h"

WalletRechargeExplainViewController::WalletRechargeExplainViewController() = default;

WalletRechargeExplainViewController::~WalletRechargeExplainViewController() = default;

void WalletRechargeExplainViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
  const CGFloat width = UIScreen::mainScreen()->bounds().size.width;
  // Height 0 is a placeholder: there are no lines yet, and didFinishDAO() places the button again
  // once there are.
  rechargeExpainView_ = UIView::make<RechargeInfoView>(CGRectMake(0, kTopStripHeight, width, 0));
  rechargeExpainView_->setBackgroundColor(UIColor::clearColor());
  view()->addSubview(rechargeExpainView_);

  enterButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  // With a width of 375 the button is 318 wide, from 29 to 347, which leaves 28 on the right.
  enterButton_->setFrame(CGRectMake(29, bottom(*rechargeExpainView_) + 13, width - 57, 40));
  enterButton_->setTitle(kEnterTitle, UIControlState::Normal);
  enterButton_->setTitleColor(UIColor::whiteColor(), UIControlState::Normal);
  enterButton_->titleLabel()->setFont(UIFont::systemFontOfSize(18));
  enterButton_->setBackgroundImage(stretched("pay_btn.png"), UIControlState::Normal);
  enterButton_->setBackgroundImage(stretched("pay_btn_tapped.png"), UIControlState::Highlighted);
  enterButton_->addTarget(sharedSelf<WalletRechargeExplainViewController>(),
                          &WalletRechargeExplainViewController::enterAction,
                          UIControlEvents::TouchUpInside);
  view()->addSubview(enterButton_);

  rechargeInfoDAO_ = std::make_shared<RechargeInfoDAO>();
  // The delegate has to be set before getTextConfig(), since the lines and any failure come back
  // only through it.
  rechargeInfoDAO_->setDelegate(weakSelf<WalletRechargeExplainViewController>());
  rechargeInfoDAO_->setType(1);
  rechargeInfoDAO_->getTextConfig();
}

void WalletRechargeExplainViewController::enterAction() {
  auto screen = talvenor::makeScreen(talvenor::screen::kWalletRecharge_ViewController);
  // Without a navigation controller, or if the factory gives no screen, the tap does nothing.
  if (auto navigation = navigationController(); navigation && screen) {
    navigation->pushViewController(screen, true);
  }
}

void WalletRechargeExplainViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != rechargeInfoDAO_.get()) return;
  rechargeExpainView_->setDataArr(rechargeInfoDAO_->lines(), kExplanationTitle);
  // This must follow setDataArr(), because the button's position is read from the bottom edge of
  // the filled view.
  setOriginY(*enterButton_, bottom(*rechargeExpainView_) + 13);
}

void WalletRechargeExplainViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != rechargeInfoDAO_.get()) return;
  ::showLoadedFailedView(*this, kFailedText);
}
