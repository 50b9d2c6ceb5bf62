// MyWalletView: a header reading "我的钱包" (MyWalletLabel at x 10, 20
// points above the view's middle, 120 by 40), from an earlier personal
// page; the page keeps a walletView property of this type that nothing
// sets, and nothing makes one.
//
// Ownership: a view (UIView::make), owned by its superview. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class UILabel;

class MyWalletView : public UIView {
 public:
  static constexpr const char* kTitle = "我的钱包";

  using UIView::UIView;
  ~MyWalletView() override;

  const std::shared_ptr<UILabel>& MyWalletLabel() const { return MyWalletLabel_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UILabel> MyWalletLabel_;
};
