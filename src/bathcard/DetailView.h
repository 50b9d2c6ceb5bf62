// DetailView: the four rows of the card-loss report form, from the top
// "姓名 " and "学号 " (typed, with their placeholders), then "联系电话 " and
// "学校 " (shown only: their fields take no touches), each 49 points high
// under a 1-point "#e5e5e5" line. setModel() fills the name and the
// student number only while they are empty, the phone and the school
// always, so what the user typed survives a prefill on return from the
// picker. The four flags are kept and change nothing. The view has no
// amount row: moneyView() and the second separator line4View() stay
// empty, and initModify() changes nothing.
//
// Ownership: a view (UIView::make with a frame), owned by its form; it
// owns its rows and keeps the last record given. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class DetailItemView;
class RechargeModel;

class DetailView : public UIView {
 public:
  static constexpr CGFloat kRowHeight = 49;
  static constexpr CGFloat kLineHeight = 1;
  // Four rows with the lines between them.
  static constexpr CGFloat kHeight = 4 * kRowHeight + 3 * kLineHeight;

  using UIView::UIView;
  ~DetailView() override;

  // Nothing for none.
  void setModel(const std::shared_ptr<RechargeModel>& model);
  const std::shared_ptr<RechargeModel>& model() const { return model_; }

  const std::shared_ptr<DetailItemView>& nameView() const { return nameView_; }
  const std::shared_ptr<DetailItemView>& schoolIDView() const { return schoolIDView_; }
  const std::shared_ptr<DetailItemView>& phoneView() const { return phoneView_; }
  const std::shared_ptr<DetailItemView>& schoolView() const { return schoolView_; }
  // Never made: the view shows no amount.
  const std::shared_ptr<DetailItemView>& moneyView() const { return moneyView_; }
  // The line under the phone row, and a second one that is never made.
  const std::shared_ptr<UIView>& line3View() const { return line3View_; }
  const std::shared_ptr<UIView>& line4View() const { return line4View_; }

  void initModify();

  bool canShowMoney() const { return canShowMoney_; }
  void setCanShowMoney(bool v) { canShowMoney_ = v; }
  bool canModified() const { return canModified_; }
  void setCanModified(bool v) { canModified_ = v; }
  bool isRecharege() const { return isRecharege_; }
  void setIsRecharege(bool v) { isRecharege_ = v; }
  bool canShowPhone() const { return canShowPhone_; }
  void setCanShowPhone(bool v) { canShowPhone_ = v; }

 protected:
  void setUp() override;

 private:
  std::shared_ptr<DetailItemView> addRow(CGFloat top, const char* name, const char* placeholder,
                                         std::shared_ptr<UIView>* line = nullptr);

  bool canShowMoney_ = false, canModified_ = false, isRecharege_ = false, canShowPhone_ = false;
  std::shared_ptr<UIView> line3View_, line4View_;
  std::shared_ptr<RechargeModel> model_;
  std::shared_ptr<DetailItemView> schoolView_, schoolIDView_, nameView_, phoneView_, moneyView_;
};
