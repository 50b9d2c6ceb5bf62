/*
 * Draws one of two boxes, chosen at construction: the wallet with its balance, or a choice between
 * the outside service and the bank card. setUp() builds only the chosen one, so the other's
 * controls stay null and the later methods test for that. In the online box, ticking an option
 * leads to checkView(), which keeps payMethod_ in step and unticks the other.
 */
#include "payments/OnlinePayView.h"

#include "payments/PaymentText.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIColorQorvCategory.h"

namespace {

// The deployment's display name, or the default when none is set.
std::string displayName(const char* setting, const char* fallback) {
  // A setting that is present but empty counts as not set.
  auto name = platform::Settings::shared().text(setting).value_or("");
  return name.empty() ? fallback : name;
}

}  // namespace

// Any type but kWalletMode becomes kOnlineMode, so the code below has just two cases. The mode
// must be known before setUp() builds the box.
OnlinePayView::OnlinePayView(Key key, const CGRect& frame, std::int64_t type)
    : UIView(key, frame), onLineEnterType_(type == kWalletMode ? kWalletMode : kOnlineMode) {}

OnlinePayView::~OnlinePayView() = default;

void OnlinePayView::setUp() {
  UIView::setUp();
  const CGSize size = bounds().size;
  auto heading = UIView::make<UILabel>(CGRectMake(10, 0, 100, 14));
  heading->setText(kHeading);
  heading->setFont(UIFont::systemFontOfSize(14));
  heading->setTextColor(colorWithHex("#686868"));
  heading->setBackgroundColor(UIColor::clearColor());
  addSubview(heading);

  // As high as the frame but starting kBoxTop lower, so its bottom edge lies kBoxTop below the
  // frame's.
  optionBox_ = UIView::make<UIView>(CGRectMake(0, kBoxTop, size.width, size.height));
  optionBox_->setBackgroundColor(UIColor::whiteColor());
  optionBox_->layer()->setBorderWidth(0.5);
  optionBox_->layer()->setBorderColor(
      onLineEnterType_ == kWalletMode
          ? UIColor::colorWithRed(234 / 255.0, 234 / 255.0, 234 / 255.0, 1)
          : colorWithHex("#d7d7d7"));
  addSubview(optionBox_);
  // The box reaches below the frame; it must still be drawn there.
  setClipsToBounds(false);

  if (onLineEnterType_ == kWalletMode) {
    buildWalletMode();
  } else {
    buildOnlineMode();
  }
}

// The frame is relative to optionBox_, which must exist before this is called.
std::shared_ptr<TLCheckBox> OnlinePayView::makeOption(const std::string& title,
                                                      const CGRect& frame) {
  auto box = TLCheckBox::initWithTitle(title);
  box->setFrame(frame);
  box->titleLabel()->setTextColor(colorWithHex("#252525"));
  box->titleLabel()->setFont(UIFont::systemFontOfSize(15));
  box->setDelegate(weakSelf<OnlinePayView>());
  optionBox_->addSubview(box);
  return box;
}

void OnlinePayView::buildWalletMode() {
  // Set directly, so the method is right even if ticking the box below does not report to
  // checkView().
  payMethod_ = OnlinePayManager::PayType::Wallet;
  walletOption_ = makeOption(kWalletTitle, CGRectMake(10, 0, 200, kOptionHeight));
  walletOption_->setChecked(true);
  // The only option, so the user must not be able to untick it.
  walletOption_->setEnabled(false);
  walletOption_->setAccessibilityIdentifier("payMethod.wallet");

  const CGFloat screenWidth = UIScreen::mainScreen()->bounds().size.width;
  // Shares the row with the option: it starts at 0, and right alignment keeps its text at the far
  // end. A screen 320 wide gives a width of 300.
  balanceLabel_ = UIView::make<UILabel>(CGRectMake(0, 0, screenWidth - 20, kOptionHeight));
  balanceLabel_->setFont(UIFont::systemFontOfSize(15));
  balanceLabel_->setTextColor(colorWithHex("#252525"));
  balanceLabel_->setBackgroundColor(UIColor::clearColor());
  balanceLabel_->setTextAlignment(NSTextAlignment::Right);
  optionBox_->addSubview(balanceLabel_);
}

void OnlinePayView::buildOnlineMode() {
  // Has to match the box that starts ticked below, or the page would pay by another method than
  // the one shown.
  payMethod_ = OnlinePayManager::PayType::OutsideService;
  const CGFloat width = bounds().size.width - 10;
  outsideOption_ = makeOption(displayName(kOutsideNameSetting, kDefaultOutsideName) + "支付",
                              CGRectMake(10, 0, width, kOptionHeight));
  outsideOption_->setEnabled(true);
  outsideOption_->setChecked(true);
  outsideOption_->setAccessibilityIdentifier("payMethod.outside");

  bankCardOption_ = makeOption(displayName(kBankCardNameSetting, kDefaultBankCardName) + "支付",
                               CGRectMake(10, kOptionHeight, width, kOptionHeight));
  bankCardOption_->setEnabled(true);
  bankCardOption_->setChecked(false);
  bankCardOption_->setAccessibilityIdentifier("payMethod.bankCard");

  // Lies where the two rows meet and is added last, so neither option covers it.
  auto line = UIView::make<UIView>(CGRectMake(10, kOptionHeight, width, 0.5));
  line->setBackgroundColor(colorWithHex("#d7d7d7"));
  optionBox_->addSubview(line);
}

void OnlinePayView::setWalletYue(std::string yue) {
  walletYue_ = std::move(yue);
  // Online mode has no balance label; the amount is then only stored.
  if (!balanceLabel_) return;
  const std::string line = platform::text::format(kBalanceFormat, walletYue_);
  balanceLabel_->setAttributedText(payments::redFirstOccurrence(
      line, walletYue_, UIFont::systemFontOfSize(15), colorWithHex("#252525")));
}

std::optional<std::monostate> OnlinePayView::checkView(TLCheckBox& box, bool checked) {
  // Unticking leaves payMethod_ as it was. The early return also ends the round should
  // setChecked(false) below call back here.
  if (!checked) return std::monostate{};
  if (&box == bankCardOption_.get()) {
    payMethod_ = OnlinePayManager::PayType::BankCard;
    // For example, ticking the bank card while the outside service is ticked sets BankCard and
    // clears the other box; walletOption_ is null in that mode and is skipped.
    if (outsideOption_) outsideOption_->setChecked(false);
    if (walletOption_) walletOption_->setChecked(false);
  } else if (&box == outsideOption_.get()) {
    payMethod_ = OnlinePayManager::PayType::OutsideService;
    if (bankCardOption_) bankCardOption_->setChecked(false);
  } else if (&box == walletOption_.get()) {
    payMethod_ = OnlinePayManager::PayType::Wallet;
    if (bankCardOption_) bankCardOption_->setChecked(false);
  }
  return std::monostate{};
}

// Changes only the bank-card option's text, not the chosen method; in wallet mode it does nothing.
void OnlinePayView::setCheckBoxTitle(std::string title) {
  if (bankCardOption_) bankCardOption_->setTitle(std::move(title));
}

void OnlinePayView::setOtherCheckBoxTitle(std::string title) {
  if (outsideOption_) outsideOption_->setTitle(std::move(title));
}
