// TLAdjustableButton: the minus-count-plus control with which the user sets
// a quantity (cart rows, the card recharge form). The count starts at 1 and
// never goes below it; minus at 1 is silent. Plus raises the count only
// while the owner allows it (`canAddNumber`, the owner's stock or purchase
// limit), yet always rewrites the title and tells the delegate, so the
// owner can say why nothing changed.
//
// `setNumIndex` only stores the count: an owner that sets it also sets the
// middle button's title (as the cart row does).
//
// The buttons are 29 points high and centred on the control's frame; in a
// lower frame they stick out above and below, and the part outside the
// control takes no touches (a touch never reaches past a parent's bounds).
//
// Ownership: a view (UIView::make with a frame), owned by its superview; the
// delegate is weak. Thread: main.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/UIView.h"

class UIButton;

class TLAdjustableButtonDelegate {
 public:
  virtual ~TLAdjustableButtonDelegate() = default;
  // The count may have changed; read numIndex.
  virtual void updateCurrentValue() {}
};

class TLAdjustableButton : public UIView {
 public:
  static constexpr CGFloat kButtonWidth = 35;
  static constexpr CGFloat kButtonHeight = 29;

  TLAdjustableButton(Key key, const CGRect& frame);
  ~TLAdjustableButton() override;

  std::int64_t numIndex() const { return numIndex_; }
  void setNumIndex(std::int64_t count) { numIndex_ = count; }
  bool canAddNumber() const { return canAddNumber_; }
  void setCanAddNumber(bool can) { canAddNumber_ = can; }

  const std::shared_ptr<UIButton>& decBtn() const { return decBtn_; }
  const std::shared_ptr<UIButton>& addBtn() const { return addBtn_; }
  // Shows the count; it has no action of its own.
  const std::shared_ptr<UIButton>& contentBtn() const { return contentBtn_; }

  std::shared_ptr<TLAdjustableButtonDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<TLAdjustableButtonDelegate>& delegate) {
    delegate_ = delegate;
  }

  void decAction();
  void addAction();

 protected:
  void setUp() override;

 private:
  void showCountAndTell();

  std::int64_t numIndex_ = 1;
  bool canAddNumber_ = true;
  std::shared_ptr<UIButton> decBtn_;
  std::shared_ptr<UIButton> addBtn_;
  std::shared_ptr<UIButton> contentBtn_;
  std::weak_ptr<TLAdjustableButtonDelegate> delegate_;
};
