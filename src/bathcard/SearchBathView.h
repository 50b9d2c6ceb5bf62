// SearchBathView: the search form under the card query's result list: the
// query band and "查  询". A tap with an empty field (not trimmed) shows
// "请输入卡片编号或者学号" on the form; otherwise the delegate hears
// clickSearchDelegateAction. The field takes at most 20 UTF-16 units
// ("最多输入20个字符"). The hint, the second field with its caption and the
// list are properties nothing sets: the form has one field, and the test on
// the second one always sees an empty text.
//
// Ownership: a view (UIView::make), owned by its screen's container; the
// delegate is held weakly. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class UIButton;
class UILabel;
class UITableView;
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
  const std::shared_ptr<UILabel>& cardidLabel() const { return cardidLabel_; }
  const std::shared_ptr<UITextField>& cardidTextField() const { return cardidTextField_; }
  const std::shared_ptr<UILabel>& hintLabel() const { return hintLabel_; }
  void setHintLabel(std::shared_ptr<UILabel> label) { hintLabel_ = std::move(label); }
  const std::shared_ptr<UILabel>& studentIdLabel() const { return studentIdLabel_; }
  void setStudentIdLabel(std::shared_ptr<UILabel> label) { studentIdLabel_ = std::move(label); }
  const std::shared_ptr<UITextField>& studentTextField() const { return studentTextField_; }
  void setStudentTextField(std::shared_ptr<UITextField> field) {
    studentTextField_ = std::move(field);
  }
  const std::shared_ptr<UITableView>& BathQueryTabView() const { return BathQueryTabView_; }
  void setBathQueryTabView(std::shared_ptr<UITableView> list) {
    BathQueryTabView_ = std::move(list);
  }
  const std::shared_ptr<UIButton>& queryButton() const { return queryButton_; }

  void clickQueryButton();

 protected:
  void setUp() override;

 private:
  void textFieldDidchaned();

  std::weak_ptr<SearchBathViewDelegate> delegate_;
  std::shared_ptr<UILabel> cardidLabel_;
  std::shared_ptr<UITextField> cardidTextField_;
  std::shared_ptr<UIButton> queryButton_;
  std::shared_ptr<UILabel> hintLabel_, studentIdLabel_;
  std::shared_ptr<UITextField> studentTextField_;
  std::shared_ptr<UITableView> BathQueryTabView_;
};
