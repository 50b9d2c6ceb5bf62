// SearchBathView: the search form under the card query's result list: the
// query band and "查  询". A tap with an empty field (not trimmed) shows
// "请输入卡片编号或者学号" on the form; otherwise the delegate hears
// clickSearchDelegateAction. The field takes at most 20 UTF-16 units
// ("最多输入20个字符").
//
// Ownership: a view (UIView::make), owned by its screen's container; the
// delegate is held weakly. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class UIButton;
class UITextField;

class SearchBathViewDelegate {
 public:
  virtual ~SearchBathViewDelegate() = default;
  virtual void clickSearchDelegateAction() = 0;
};

class SearchBathView : public UIView {
 public:
  using UIView::UIView;
  ~SearchBathView() override;

  void setDelegate(const std::weak_ptr<SearchBathViewDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<UITextField>& cardidTextField() const { return cardidTextField_; }
  const std::shared_ptr<UIButton>& queryButton() const { return queryButton_; }

  void clickQueryButton();

 protected:
  void setUp() override;

 private:
  void textFieldDidchaned();

  std::weak_ptr<SearchBathViewDelegate> delegate_;
  std::shared_ptr<UITextField> cardidTextField_;
  std::shared_ptr<UIButton> queryButton_;
};
