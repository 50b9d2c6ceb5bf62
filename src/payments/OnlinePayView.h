// OnlinePayView: how a payment page pays, above its pay button. The mode is
// fixed at creation: type 0 is the wallet mode (the wallet, checked and
// fixed, with the balance beside it), any other type the online mode (the
// outside payment service, checked at start, or the bank-card plugin). The
// two online options work as radio buttons because a checked TLCheckBox
// ignores touches; the view unchecks the other.
//
// The option titles are the deployment's display names (settings
// "outsidePaymentName", "bankCardPaymentName") followed by "支付". The white
// option box starts at y 20 and is as high as the view, so it reaches 20
// points below the view's frame: pages place the next control below that.
//
// Ownership: a view (UIView::make<OnlinePayView>(frame, type)), owned by its
// page; it is the delegate of its own check boxes. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "payments/OnlinePayManager.h"
#include "platform/ui/UIView.h"
#include "ui/TLCheckBox.h"

class UILabel;

class OnlinePayView : public UIView, public TLCheckBoxDelegate {
 public:
  static constexpr std::int64_t kWalletMode = 0;
  static constexpr std::int64_t kOnlineMode = 1;
  static constexpr const char* kOutsideNameSetting = "outsidePaymentName";
  static constexpr const char* kBankCardNameSetting = "bankCardPaymentName";
  static constexpr const char* kDefaultOutsideName = "第三方";
  static constexpr const char* kDefaultBankCardName = "银行卡";
  static constexpr const char* kHeading = "在线支付";
  static constexpr const char* kWalletTitle = "钱包支付";
  // "余额:  %@ 元", two blanks after the colon.
  static constexpr const char* kBalanceFormat = "余额:  %@ 元";
  static constexpr CGFloat kOptionHeight = 49;
  static constexpr CGFloat kBoxTop = 20;

  OnlinePayView(Key key, const CGRect& frame, std::int64_t type);
  ~OnlinePayView() override;

  // The type handed to OnlinePayManager.
  OnlinePayManager::PayType payMethod() const { return payMethod_; }
  // 0 the wallet mode, 1 the online mode.
  std::int64_t onLineEnterType() const { return onLineEnterType_; }

  const std::string& walletYue() const { return walletYue_; }
  // The balance line of the wallet mode; the online mode only keeps the text.
  void setWalletYue(std::string yue);

  // The bank-card option's title, and the outside-service option's; the
  // wallet mode has neither and ignores them.
  void setCheckBoxTitle(std::string title);
  void setOtherCheckBoxTitle(std::string title);
  // A box checked by a touch: it becomes the choice and the other is unchecked.
  std::optional<std::monostate> checkView(TLCheckBox& box, bool checked) override;

  const std::shared_ptr<UIView>& optionBox() const { return optionBox_; }
  const std::shared_ptr<TLCheckBox>& walletOption() const { return walletOption_; }
  const std::shared_ptr<UILabel>& balanceLabel() const { return balanceLabel_; }
  const std::shared_ptr<TLCheckBox>& outsideOption() const { return outsideOption_; }
  const std::shared_ptr<TLCheckBox>& bankCardOption() const { return bankCardOption_; }

 protected:
  void setUp() override;

 private:
  std::shared_ptr<TLCheckBox> makeOption(const std::string& title, const CGRect& frame);
  void buildWalletMode();
  void buildOnlineMode();

  std::int64_t onLineEnterType_;
  OnlinePayManager::PayType payMethod_ = OnlinePayManager::PayType::OutsideService;
  std::string walletYue_;
  std::shared_ptr<UIView> optionBox_;
  std::shared_ptr<TLCheckBox> walletOption_;
  std::shared_ptr<UILabel> balanceLabel_;
  std::shared_ptr<TLCheckBox> outsideOption_;
  std::shared_ptr<TLCheckBox> bankCardOption_;
};
